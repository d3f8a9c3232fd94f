// OrvaneMedia: TOrvaneMedia, one libvlc media made from an instance wrapper, with its
// options. No Qt here.
#pragma once

#include <string>

#include "OrvaneExport.h"
#include "OrvaneInstance.h"
#include "OrvaneOptions.h"

namespace Orvane {

/// One libvlc media made from an instance wrapper: an existing file opens as a path, a text
/// with a scheme ("http://...", "dvd://") as a location, any other text as a path (libvlc
/// then reports what is wrong with it); an empty text makes no media. Lives only while the
/// media is handed to libvlc.
class ORVANE_CORE_EXPORT TOrvaneMedia {
public:
  /// How a text is opened.
  enum class TOpenMode { None, Path, Location };
  /// The one decision between path and location for a text (see the class).
  static TOpenMode OpenModeOf(const std::u16string &location);

  /// Makes the media (loading libvlc and making the instance if needed).
  TOrvaneMedia(TOrvane *instance, const std::u16string &location);
  /// Releases this wrapper's reference to the media.
  ~TOrvaneMedia();
  /// Not copyable: it owns a media reference.
  TOrvaneMedia(const TOrvaneMedia &) = delete;
  /// Not assignable: it owns a media reference.
  TOrvaneMedia &operator=(const TOrvaneMedia &) = delete;

  /// Adds one media option, trimmed of blanks and control characters; a blank one adds nothing.
  void AddMediaOption(const std::u16string &option);
  /// "deinterlace=0" for deOFF, "deinterlace=1" for deON.
  void ApplyDeinterlaceFilter(TDeinterlaceFilter filter);
  /// "deinterlace-mode=" and the mode's text.
  void ApplyDeinterlaceMode(TDeinterlaceMode mode);

  /// The instance wrapper the media was made from; not owned.
  TOrvane *Instance = nullptr;
  /// The owned media reference; null when no media could be made.
  TMediaRef MediaHandle;

private:
  void OpenPath(const std::u16string &location);
  void OpenLocation(const std::u16string &location);
};

} // namespace Orvane
