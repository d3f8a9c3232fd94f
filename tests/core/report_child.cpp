// A console program that loads the real libvlc 3 and calls a function of libvlc 4.0.0.
#include <cstdio>

#include "OrvaneUnit.h"

int main() {
  Orvane::LoadLibVlcDefault();
  if (!Orvane::LibVlcLastError.empty()) {
    std::fprintf(stderr, "load failed: %s\n", Orvane::LibVlcLastError.c_str());
    return 1;
  }
  Orvane::libvlc_media_player_stop_async(nullptr); // reports and ends the program
  std::puts("still running");
  return 0;
}
