#include "platform/desktop.h"

#include <SDL.h>

#include "platform/log.h"

namespace platform {

bool OpenUrlOnDesktop(const std::string& url, Log& log) {
  log.info("opening " + url);
  if (SDL_OpenURL(url.c_str()) != 0) {
    log.warn(std::string("could not open the address: ") + SDL_GetError());
    return false;
  }
  return true;
}

namespace {
std::string& ownClipboard() {
  static std::string text;
  return text;
}
}  // namespace

void SetClipboardText(const std::string& text) {
  if (!CopyToClipboard(text)) ownClipboard() = text;
}

std::string ClipboardText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return ownClipboard();
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

bool CopyToClipboard(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace platform
