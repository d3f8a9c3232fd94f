// The fake's version and the two functions that only libvlc 4.0.0 has.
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
}
