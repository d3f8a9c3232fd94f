// Binding a player to a native window (OrvanePlayerWindow.h).
#include "OrvanePlayerWindow.h"

#include "OrvaneUnit.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace Orvane {

void SetPlayerWindow(libvlc_media_player_t *player, uintptr_t window) {
#if defined(_WIN32)
  HWND hwnd = reinterpret_cast<HWND>(window);
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  // libvlc's video window must not be painted over by its parent.
  if ((style & WS_CLIPCHILDREN) == 0)
    SetWindowLongA(hwnd, GWL_STYLE, style | WS_CLIPCHILDREN);
  libvlc_media_player_set_hwnd(player, reinterpret_cast<void *>(hwnd));
#else
  libvlc_media_player_set_xwindow(player, static_cast<uint32_t>(window));
#endif
}

} // namespace Orvane
