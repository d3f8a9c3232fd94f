// The fake's audio output device call and libvlc_free.
//
// Recorded lines:
//   libvlc_audio_output_device_set <player> "<module>" "<device id>"   a null text as (null)
//   libvlc_audio_output_device_set <player> "<device id>"             libvlc 4's form (4.x version)
//   libvlc_free <pointer>
#include <vlc/vlc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FakeControl.h"

namespace {
bool IsVersion4() { return std::strncmp(FAKE_VERSION_TEXT, "4.", 2) == 0; }

void RecordText(char *out, size_t size, const char *text) {
  if (text)
    std::snprintf(out, size, "\"%s\"", text);
  else
    std::snprintf(out, size, "(null)");
}
} // namespace

extern "C" {
// libvlc 3: (player, module, device id); libvlc 4: (player, device id), the third argument
// is then not passed and not read.
__attribute__((visibility("default"))) void libvlc_audio_output_device_set(
    libvlc_media_player_t *p, const char *module, const char *device_id) {
  char a[512], b[512];
  RecordText(a, sizeof a, module);
  if (IsVersion4()) {
    fake_record("libvlc_audio_output_device_set %p %s", static_cast<void *>(p), a);
    return;
  }
  RecordText(b, sizeof b, device_id);
  fake_record("libvlc_audio_output_device_set %p %s %s", static_cast<void *>(p), a, b);
}

// Texts that the fake hands out (libvlc_media_get_mrl and the like) are malloc'd.
__attribute__((visibility("default"))) void libvlc_free(void *ptr) {
  fake_record("libvlc_free %p", ptr);
  std::free(ptr);
}
}
