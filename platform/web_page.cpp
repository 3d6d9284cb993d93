#include "platform/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

#include "platform/file_chooser.h"
#include "platform/input.h"
#include "platform/platform.h"

// web/thola_library.js: what SDL's own JavaScript needs linked in.
extern "C" void thola_web_keep_sdl_helpers();

namespace platform::web {

namespace {

Platform* boundPlatform = nullptr;

void runFrame(void* frame) { (*static_cast<std::function<void()>*>(frame))(); }

}  // namespace

void RunBrowserLoop(std::function<void()> frame) {
  // Kept for the page's life: the loop below never returns, and the browser calls it.
  static std::function<void()> kept;
  kept = std::move(frame);
  // 0 frames a second: on the browser's own frames (requestAnimationFrame); 1: main ends here.
  emscripten_set_main_loop_arg(runFrame, &kept, 0, 1);
  __builtin_unreachable();
}

void BindPage(Platform& platform) {
  boundPlatform = &platform;
  thola_web_keep_sdl_helpers();
  // SDL asks the browser to confirm leaving the page; the game has saved by then (pagehide).
  emscripten_set_beforeunload_callback(nullptr, nullptr);
  EM_ASM({
    if (Module.tholaPage) Module.tholaPage.bound();
  });
}

void SyncDataFolder() {
  EM_ASM({
    if (Module.tholaPage) Module.tholaPage.syncData();
  });
}

bool OpenFilePicker(const std::string& mimeType) {
  return EM_ASM_INT({ return Module.tholaPage && Module.tholaPage.pickFile ? Module.tholaPage.pickFile(UTF8ToString($0)) : 0; },
                    mimeType.c_str()) != 0;
}

bool OpenInBrowser(const std::string& url) {
  return EM_ASM_INT({
    // With noopener the browser hands back no window, opened or not.
    try {
      window.open(UTF8ToString($0), '_blank', 'noopener');
      return 1;
    } catch (e) {
      return 0;
    }
  }, url.c_str()) != 0;
}

// The player closing the browser's sheet is no failure.
bool ShareThroughBrowser(const std::string& subject, const std::string& text, const std::string& link) {
  return EM_ASM_INT({
    if (!navigator.share) return 0;
    var data = {};
    data.title = UTF8ToString($0);
    data.text = UTF8ToString($1);
    data.url = UTF8ToString($2);
    if (navigator.canShare && !navigator.canShare(data)) return 0;
    navigator.share(data).catch(function (err) {
      if (err && err.name !== 'AbortError') console.warn('thola: the browser could not share:', err);
    });
    return 1;
  }, subject.c_str(), text.c_str(), link.c_str()) != 0;
}

void TellPage(const std::string& what) {
  EM_ASM({
    if (Module.tholaPage) Module.tholaPage.told(UTF8ToString($0));
  }, what.c_str());
}

}  // namespace platform::web

// Called by the page's script.
extern "C" {

// 1: the page is hidden or being closed (the game saves now); 0: shown again.
EMSCRIPTEN_KEEPALIVE void thola_web_hidden(int hidden) {
  auto* p = platform::web::boundPlatform;
  if (!p) return;
  if (hidden) {
    p->pause();
    platform::web::SyncDataFolder();
  } else {
    p->resume();
    p->scene().markDirty();
  }
}

// The file the player picked, copied to `path` (empty: cancelled).
EMSCRIPTEN_KEEPALIVE void thola_web_picked(const char* path) {
  auto* sources = platform::PictureSources::Inst;
  if (!sources) return;
  if (path && *path) sources->answer(std::filesystem::path(path));
  else sources->answer(std::nullopt);
}

// The browser's back gesture or button.
EMSCRIPTEN_KEEPALIVE void thola_web_back() {
  if (auto* p = platform::web::boundPlatform) p->input().back();
}

}
