// JavaScript the game links in (emcc --js-library). SDL's sound and main loop call
// autoResumeAudioContext and dynCall from their own JavaScript, which emcc does not see:
// a function the game calls once names them as what it needs.
mergeInto(LibraryManager.library, {
  thola_web_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  thola_web_keep_sdl_helpers: function () {},
});
