// The floor every window benchmark is measured against: the least an SDL2
// program does to show a window on the software renderer. It opens a
// 1280 x 720 window, clears it, presents, and then either exits or, given a
// number of seconds, stays open waiting for events (answering exposes with a
// present) until the time is up, as an idle program would.
//   bench_floor_window [seconds]
#include <SDL.h>

#include <cstdlib>

namespace {

void present(SDL_Renderer* renderer) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
  const double stay = argc > 1 ? std::atof(argv[1]) : 0.0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) return 1;
  present(renderer);
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(stay * 1000);
  for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, static_cast<int>(end - now))) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) present(renderer);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
