// A list of listeners to one kind of event: a lower layer announces, the
// layers above listen. Each listener is heard for as long as the handle
// returned by listen() lives; listeners are called in the order they began.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <class Event>
class Announcer {
 public:
  using Listener = std::function<void(const Event&)>;

  [[nodiscard]] std::shared_ptr<void> listen(Listener listener) {
    auto held = std::make_shared<Listener>(std::move(listener));
    std::erase_if(listeners_, [](const auto& l) { return l.expired(); });
    listeners_.push_back(held);
    return held;
  }

  void announce(const Event& event) {
    // A listener may add or drop listeners: the ones alive now are called.
    std::vector<std::shared_ptr<Listener>> alive;
    for (const auto& l : listeners_)
      if (auto held = l.lock()) alive.push_back(std::move(held));
    for (const auto& l : alive) (*l)(event);
  }

 private:
  std::vector<std::weak_ptr<Listener>> listeners_;
};
