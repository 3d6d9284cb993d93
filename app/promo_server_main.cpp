// thola-promo-server: the promotions server as a program of its own, so the
// game's process never loads the HTTP server library. `thola promo-server ARGS`
// runs it with the same arguments.
#include <iostream>
#include <string>
#include <vector>

#include "app/promo_server.h"

int main(int argc, char** argv) {
  return RunPromoServer(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
