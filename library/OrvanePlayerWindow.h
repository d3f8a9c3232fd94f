// Binding a native window to a libvlc media player for its video (the player panel's). Private
// to the component library.
#pragma once

#include <cstdint>

#include <vlc/vlc.h>

namespace Orvane {

/// Hands a native window to a libvlc media player for its video: an X11 window id through
/// libvlc_media_player_set_xwindow, or on Windows an HWND (given WS_CLIPCHILDREN first)
/// through libvlc_media_player_set_hwnd.
void SetPlayerWindow(libvlc_media_player_t *player, uintptr_t window);

} // namespace Orvane
