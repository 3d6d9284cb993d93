// The browser's side of the platform (the web build only). The page's script
// (web/thola_page.js) takes the data folder's lock, mounts the folder from IndexedDB and
// loads the first assets before main runs; this side
//   - runs the game's frames on the browser's (requestAnimationFrame), for good;
//   - turns the page being hidden or closed (visibilitychange, pagehide) into the
//     platform's pause at once, whose save the page then writes back to IndexedDB (it does
//     so after every save: each finished file is a rename the page watches), and the page
//     shown again into resume;
//   - turns the browser's back (gesture or button) into the back key;
//   - tells the page when the lobby shows, so the rest of the assets download then.
#pragma once

#include <functional>
#include <string>

namespace platform {

class Platform;

namespace web {

// `frame` once per browser frame for the rest of the page's life; never returns to its caller.
[[noreturn]] void RunBrowserLoop(std::function<void()> frame);
// Pause and resume, the back key and the page's removal of SDL's leave-page handler, for `platform`.
void BindPage(Platform& platform);
// Writes the data folder back to IndexedDB now.
void SyncDataFolder();
// The browser's file picker for one picture of `mimeType` ("image/*"); the picked file is
// copied into the page's memory and handed to PictureSources::answer (nullopt when the
// player cancels). False when the page cannot show one.
bool OpenFilePicker(const std::string& mimeType);
// The address in a new tab of the browser (window.open); false when the browser refused it.
bool OpenInBrowser(const std::string& url);
// The browser's own share sheet (the Web Share API) for `text` with `link`; false where the
// browser has none (the game shows its own then).
bool ShareThroughBrowser(const std::string& subject, const std::string& text, const std::string& link);
// A word to the page ("lobby": the lobby is on screen; "faces": the assets that came after
// it have been read).
void TellPage(const std::string& what);

}  // namespace web
}  // namespace platform
