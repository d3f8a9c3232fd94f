// libvlc event records as libvlc 3 fills them, for tests that raise events through a fake.
#pragma once

#include <vlc/vlc.h>

#include <cstdint>

namespace PlayerTest {

/// An event of that type with an empty union.
inline libvlc_event_t Ev(int type) {
  libvlc_event_t e{};
  e.type = type;
  return e;
}
/// A time or length event.
inline libvlc_event_t Time(int type, int64_t t) {
  libvlc_event_t e = Ev(type);
  if (type == libvlc_MediaPlayerTimeChanged)
    e.u.media_player_time_changed.new_time = t;
  else
    e.u.media_player_length_changed.new_length = t;
  return e;
}
/// An event that carries one integer.
inline libvlc_event_t Int(int type, int v) {
  libvlc_event_t e = Ev(type);
  switch (type) {
  case libvlc_MediaPlayerSeekableChanged: e.u.media_player_seekable_changed.new_seekable = v; break;
  case libvlc_MediaPlayerPausableChanged: e.u.media_player_pausable_changed.new_pausable = v; break;
  case libvlc_MediaPlayerTitleChanged: e.u.media_player_title_changed.new_title = v; break;
  case libvlc_MediaPlayerVout: e.u.media_player_vout.new_count = v; break;
  case libvlc_MediaPlayerScrambledChanged: e.u.media_player_scrambled_changed.new_scrambled = v; break;
  case libvlc_MediaPlayerChapterChanged: e.u.media_player_chapter_changed.new_chapter = v; break;
  default: break;
  }
  return e;
}
/// An event that carries one float.
inline libvlc_event_t Float(int type, float v) {
  libvlc_event_t e = Ev(type);
  switch (type) {
  case libvlc_MediaPlayerBuffering: e.u.media_player_buffering.new_cache = v; break;
  case libvlc_MediaPlayerPositionChanged: e.u.media_player_position_changed.new_position = v; break;
  case libvlc_MediaPlayerAudioVolume: e.u.media_player_audio_volume.volume = v; break;
  default: break;
  }
  return e;
}
/// An elementary-stream event.
inline libvlc_event_t Es(int type, libvlc_track_type_t t, int id) {
  libvlc_event_t e = Ev(type);
  e.u.media_player_es_changed.i_type = t;
  e.u.media_player_es_changed.i_id = id;
  return e;
}

} // namespace PlayerTest
