// The fake's version, the two functions that only libvlc 4.0.0 has, and one call that
// records nothing (for timing calls through the table).
#include <vlc/vlc.h>

#include "FakeControl.h"

extern "C" {
__attribute__((visibility("default"))) const char *libvlc_get_version(void) {
  fake_record("libvlc_get_version");
  return FAKE_VERSION_TEXT;
}

__attribute__((visibility("default"))) int libvlc_media_player_stop_async(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_stop_async %p", static_cast<void *>(p));
  return 0;
}

__attribute__((visibility("default"))) void libvlc_media_list_player_stop_async(
    libvlc_media_list_player_t *p) {
  fake_record("libvlc_media_list_player_stop_async %p", static_cast<void *>(p));
}

// libvlc's ten-band equalizer frequencies; no record, so that a call costs only itself.
__attribute__((visibility("default"))) float libvlc_audio_equalizer_get_band_frequency(unsigned u_index) {
  static const float bands[10] = {60, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};
  return u_index < 10 ? bands[u_index] : -1.0f;
}
}
