// What the web build's C++ library (Emscripten 3.1.6's libc++ 14) lacks of C++20, and the
// game uses: <coroutine> (only <experimental/coroutine> ships), std::jthread, and
// std::from_chars for floating point. The web build includes this file first in every
// source (-include), and a file named `coroutine` on its include path includes it too, so
// the game's sources stay as they are. Nothing here is seen by the desktop build.
#pragma once

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)

#include <charconv>
#include <cstdlib>
#include <experimental/coroutine>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace std {

using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

// A thread joined when it is dropped (without stop tokens: nothing here asks for one).
class jthread {
 public:
  jthread() noexcept = default;
  template <class Fn, class... Args>
  explicit jthread(Fn&& fn, Args&&... args) : thread_(std::forward<Fn>(fn), std::forward<Args>(args)...) {}
  jthread(jthread&&) noexcept = default;
  jthread& operator=(jthread&& other) noexcept {
    if (thread_.joinable()) thread_.join();
    thread_ = std::move(other.thread_);
    return *this;
  }
  ~jthread() {
    if (thread_.joinable()) thread_.join();
  }
  bool joinable() const noexcept { return thread_.joinable(); }
  void join() { thread_.join(); }
  void detach() { thread_.detach(); }

 private:
  std::thread thread_;
};

// Plain decimal or exponent form, as the game writes numbers; the C library reads it in the
// "C" locale (the page never changes the locale).
template <class Float>
inline from_chars_result webFromCharsFloat(const char* first, const char* last, Float& value) {
  const string text(first, last);
  if (text.empty() || text[0] == ' ' || text[0] == '+' || text[0] == '\t' || text[0] == '\n')
    return {first, errc::invalid_argument};
  char* end = nullptr;
  const long double read = strtold(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  value = static_cast<Float>(read);
  return {first + (end - text.c_str()), errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return webFromCharsFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return webFromCharsFloat(first, last, value);
}

}  // namespace std

#endif
