// What the desktop offers in place of a phone's device services: opening an
// address in the browser or store app (SDL_OpenURL), and the clipboard.
// Both need SDL's video to be up (a window run); elsewhere they say no.
#pragma once

#include <string>

namespace platform {

class Log;

// True when the desktop took the address.
bool OpenUrlOnDesktop(const std::string& url, Log& log);
// True when the text is on the clipboard.
bool CopyToClipboard(const std::string& text);

// The text fields' clipboard: the desktop's in a window run; elsewhere (headless,
// offscreen, tests) one kept by the program, so copy and paste still meet.
void SetClipboardText(const std::string& text);
std::string ClipboardText();

}  // namespace platform
