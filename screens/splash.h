// The start screen: the title art, then the lobby. When it starts its loader
// is hidden; after 1.5 s (2.0 s on the first run, session 0) comes the
// loading step: the waiting indicator shows and the session is settled (a
// first run stores session = 2, Guest, and saves); 1 s later the lobby opens.
#pragma once

#include "platform/element.h"

class Preloader;

class Splash : public platform::Element {
 public:
  static Splash* Inst;
  static constexpr double kReturningWait = 1.5;
  static constexpr double kFirstRunWait = 2.0;
  static constexpr double kToLobby = 1.0;

  explicit Splash(platform::Scene& scene);
  ~Splash() override;

  platform::Element* _loader = nullptr;  // the loading animation (the screen's waiting indicator)

 private:
  void loadingStep();
  Preloader* preloader_ = nullptr;
};
