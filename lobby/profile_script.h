// The profile popup: the player's picture, name, chips, level with its
// progress, games played and won; the name editor, a new picture from the
// camera or the gallery, and the chip store.
//
// OnEditButtonClick (sound 0 first):
//   "nameEdit"  first press shows the name field filled with the name (all of
//               it selected, so typing replaces it); the second press (or the
//               field's "save", or Enter) hides it and commits the text as
//               typed, empty included. The lobby is refreshed either way.
//   "picEdit"   shows the picture-source chooser ("camera", "gallery", "cancel";
//               any of them hides it again)
//   "store"     the lobby's "chipsStore" button: the store opens over the lobby
//   "close"     the common closing animation, then the popup is destroyed
// A chosen picture (camera or gallery, OnImagePath) is read only when its
// header is a PNG or JPEG within the picture caps; it is decoded off the game
// loop (by the HTTP client's decoders), cropped to the centre square, scaled
// to 128 pixels, and then becomes GS.profilePicture(), the lobby's and the
// seat's picture, written atomically as profilepic.png. Anything else leaves
// the picture as it was ("Couldn't load texture from PATH" in the log, and a
// toast). The profile record itself is saved by the global save.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/http_client.h"
#include "platform/image_element.h"
#include "platform/text.h"
#include "platform/text_input.h"
#include "screens/ui_kit.h"

class ProfileScript : public ui::PopupScreen {
 public:
  static ProfileScript* Inst;
  static constexpr int kPictureSize = 128;
  static constexpr const char* kPickTitle = "Select a PNG image";
  static constexpr const char* kPickType = "image/png";

  explicit ProfileScript(platform::Scene& scene);
  ~ProfileScript() override;

  void SetProfiledata();
  void OnEditButtonClick(const std::string& name);
  void OnProfileSelectUIClick(const std::string& name);
  void TakePicture(int maxSize);
  void PickImage(int maxSize);
  // A path from the camera or the gallery (nullopt: none came).
  void OnImagePath(const std::optional<std::filesystem::path>& path, int maxSize);

  platform::Image* ProfilePic = nullptr;
  platform::Image* ProgressBar = nullptr;
  platform::Text* NameText = nullptr;
  platform::Text* ChipsText = nullptr;
  platform::Text* GamePlayText = nullptr;
  platform::Text* GameWonText = nullptr;
  platform::TextInput* NameInput = nullptr;
  platform::Text* levelText = nullptr;
  platform::Element* ProfileSelectPopup = nullptr;

 private:
  void buildChooser();
  void showChooser(bool show);
  void showEditor(bool show);
  // The lobby shows the edited profile, and the leaderboard its name.
  void refreshLobby();
  void usePicture(const std::filesystem::path& path, std::shared_ptr<platform::Picture> picture,
                  const std::string& why);

  platform::Element* editButton_ = nullptr;
  platform::Element* saveButton_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::HttpClient::Ticket decode_;  // the picked picture being decoded; dropped with the popup
};

// A picture file made fit for the profile: PNG or JPEG by its header, within
// the decode caps and `maxFileBytes`, cropped to the centre square and scaled
// to `side`. Null (with the reason in `why`, and the decoder's in `log`) otherwise.
std::shared_ptr<platform::Picture> LoadProfilePicture(const std::filesystem::path& path, int side,
                                                      std::string* why = nullptr, platform::Log* log = nullptr);
