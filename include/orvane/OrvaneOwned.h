// OrvaneOwned: owned libvlc references and texts. A reference is held by a std::unique_ptr
// whose deleter is libvlc's release, called through the entry-point table; a text that
// libvlc allocated is taken into a std::string and given back at once. No Qt here.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "OrvaneEntryPoints.h"
#include "OrvaneLibVlc.h"

namespace Orvane {

namespace Detail {

/// libvlc's retain and release of one kind of reference.
template <typename T> struct TLibVlcRefTraits;

template <> struct TLibVlcRefTraits<libvlc_instance_t> {
  static void Release(libvlc_instance_t *p) { libvlc_release(p); }
  static void Retain(libvlc_instance_t *p) { libvlc_retain(p); }
};
template <> struct TLibVlcRefTraits<libvlc_media_t> {
  static void Release(libvlc_media_t *p) { libvlc_media_release(p); }
  static void Retain(libvlc_media_t *p) { libvlc_media_retain(p); }
};
template <> struct TLibVlcRefTraits<libvlc_media_player_t> {
  static void Release(libvlc_media_player_t *p) { libvlc_media_player_release(p); }
  static void Retain(libvlc_media_player_t *p) { libvlc_media_player_retain(p); }
};
template <> struct TLibVlcRefTraits<libvlc_media_list_t> {
  static void Release(libvlc_media_list_t *p) { libvlc_media_list_release(p); }
  static void Retain(libvlc_media_list_t *p) { libvlc_media_list_retain(p); }
};
template <> struct TLibVlcRefTraits<libvlc_media_list_player_t> {
  static void Release(libvlc_media_list_player_t *p) { libvlc_media_list_player_release(p); }
};
template <> struct TLibVlcRefTraits<libvlc_audio_output_t> {
  static void Release(libvlc_audio_output_t *p) { libvlc_audio_output_list_release(p); }
};

/// The deleter: libvlc's release of that kind.
template <typename T> struct TLibVlcRelease {
  void operator()(T *p) const { TLibVlcRefTraits<T>::Release(p); }
};

} // namespace Detail

/// One owned libvlc reference: released by its destructor, by reset() or by assigning
/// another. It reads as the plain handle wherever libvlc takes one; release() hands the
/// reference over to the caller.
template <typename T>
class TLibVlcRef : public std::unique_ptr<T, Detail::TLibVlcRelease<T>> {
  using Base = std::unique_ptr<T, Detail::TLibVlcRelease<T>>;

public:
  using Base::Base;
  /// Takes a reference that the caller owns (as libvlc's *_new and *_get_* hand out).
  static TLibVlcRef Adopt(T *p) { return TLibVlcRef(p); }
  /// A reference of its own to p: retains it (null gives an empty handle).
  static TLibVlcRef Retain(T *p) {
    if (p)
      Detail::TLibVlcRefTraits<T>::Retain(p);
    return TLibVlcRef(p);
  }
  /// The plain handle, for libvlc's calls.
  operator T *() const noexcept { return this->get(); }
};

/// An owned libvlc instance.
using TInstanceRef = TLibVlcRef<libvlc_instance_t>;
/// An owned libvlc media.
using TMediaRef = TLibVlcRef<libvlc_media_t>;
/// An owned libvlc media player.
using TMediaPlayerRef = TLibVlcRef<libvlc_media_player_t>;
/// An owned libvlc media list.
using TMediaListRef = TLibVlcRef<libvlc_media_list_t>;
/// An owned libvlc media list player.
using TMediaListPlayerRef = TLibVlcRef<libvlc_media_list_player_t>;
/// An owned list of libvlc's audio outputs.
using TAudioOutputListRef = TLibVlcRef<libvlc_audio_output_t>;

/// Takes a text that libvlc allocated (libvlc_media_get_mrl and the like): copies it and
/// gives it back, with libvlc_free from libvlc 2.0.0 on and the C library's free before
/// (libvlc allocated it with malloc). A null text gives an empty string.
inline std::string TakeLibVlcText(char *text) {
  if (!text)
    return std::string();
  std::string copy(text);
  if (LibVlcVersion >= LIBVLC_V2_0_0)
    libvlc_free(text);
  else
    std::free(text);
  return copy;
}

} // namespace Orvane
