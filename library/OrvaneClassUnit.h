// OrvaneClassUnit: the libvlc instance wrapper TOrvane, the media wrapper TOrvaneMedia and
// the option types with their libvlc texts. No Qt here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneUnit.h"

// The Qt component unit publishes these enums as properties: compiled there (and seen by
// moc) with ORVANE_QT_META, the namespace carries Qt's meta-object data for them; the
// Qt-free core sees plain enums. The enums themselves are the same either way.
#if defined(ORVANE_QT_META)
#include <QtCore/qobjectdefs.h>
#endif

namespace Orvane {
#if defined(ORVANE_QT_META)
Q_NAMESPACE
#endif

// ---------------------------------------------------------------------------------------
// Option types and their libvlc texts
// ---------------------------------------------------------------------------------------

/// Where the media title is shown over the video.
enum TOrvaneTitlePosition : int32_t {
  plvPosCenter,
  plvPosLeft,
  plvPosRight,
  plvPosTop,
  plvPosTopLeft,
  plvPosTopRight,
  plvPosBottom,
  plvPosBottomLeft,
  plvPosBottomRight
};

/// Video output module.
enum TVideoOutput : int32_t { voDefault, voWinGdi, voDirectX, voDirect3d, voOpenGl, voDummy };
/// Audio output module.
enum TAudioOutput : int32_t { aoDefault, aoDirectX, aoWaveOut, aoDummy };
/// Deinterlacing on or off.
enum TDeinterlaceFilter : int32_t { deOFF, deON };
/// Deinterlacing mode.
enum TDeinterlaceMode : int32_t {
  dmDISCARD,
  dmBLEND,
  dmMEAN,
  dmBOB,
  dmLINEAR,
  dmX,
  dmYADIF,
  dmYADIF2x,
  dmPHOSPHOR,
  dmIVTC
};
/// Who receives mouse and key input over a player's video (used by TOrvanePlayer).
enum TOrvanePlayerMouseEventsHandler : int32_t {
  mehComponent = 0, ///< the player's own mouse, click and drag events (libvlc input off)
  mehVideoLAN = 1   ///< libvlc's own handling (the overlay is moved out of sight)
};
/// What a drag started on a player panel does (used by TOrvanePlayer).
enum TDragKind : int32_t {
  dkDrag, ///< drag and drop, with the panel as the drag's source
  dkDock  ///< docking, which a Qt widget has not: no drag starts
};
/// Whether a player panel starts a drag by itself (used by TOrvanePlayer).
enum TDragMode : int32_t {
  dmManual,   ///< never by itself
  dmAutomatic ///< when the left button is pressed on it and the mouse moves far enough
};

#if defined(ORVANE_QT_META)
Q_ENUM_NS(TOrvaneTitlePosition)
Q_ENUM_NS(TVideoOutput)
Q_ENUM_NS(TAudioOutput)
Q_ENUM_NS(TDeinterlaceFilter)
Q_ENUM_NS(TDeinterlaceMode)
Q_ENUM_NS(TOrvanePlayerMouseEventsHandler)
Q_ENUM_NS(TDragKind)
Q_ENUM_NS(TDragMode)
#endif

/// Video aspect ratio.
enum TVideoRatio : int32_t {
  ra_NONE,
  ra_16_9,
  ra_16_10,
  ra_185_100,
  ra_221_100,
  ra_235_100,
  ra_239_100,
  ra_4_3,
  ra_5_4,
  ra_5_3,
  ra_1_1
};
/// Stream output multiplexer.
enum TMux : int32_t { muxTS, muxPS, muxMp4, muxOgg, muxAvi };
/// Video codec.
enum TVideoCodec : int32_t { vcNONE, vcMPGV, vcMP4V, vcH264, vcTHEORA };
/// Audio codec.
enum TAudioCodec : int32_t { acNONE, acMPGA, acMP3, acMP4A, acVORB, acFLAC };

// The libvlc texts of the option values, indexed by value.
/// libvlc texts of TDeinterlaceMode ("deinterlace-mode="), indexed by value.
extern const char *const DeinterlaceModeNames[10];
/// libvlc module names of TVideoOutput ("--vout="), indexed by value.
extern const char *const VideoOutputNames[6];
/// libvlc module names of TAudioOutput ("--aout="), indexed by value.
extern const char *const AudioOutputNames[4];
/// Aspect-ratio texts of TVideoRatio, indexed by value.
extern const char *const VideoRatioNames[11];
/// Multiplexer names of TMux, indexed by value.
extern const char *const MuxNames[5];
/// Codec names of TVideoCodec, indexed by value.
extern const char *const VideoCodecNames[5];
/// Codec names of TAudioCodec, indexed by value.
extern const char *const AudioCodecNames[6];

// ---------------------------------------------------------------------------------------
// TOrvane
// ---------------------------------------------------------------------------------------

/// One message of libvlc's log: its level (LIBVLC_DEBUG 0, LIBVLC_NOTICE 2, LIBVLC_WARNING 3,
/// LIBVLC_ERROR 4), the module that wrote it and its text, both UTF-8.
using TLogHandler =
    std::function<void(int level, const std::string &module, const std::string &text)>;

class TLibVlcLogRecord;

/// Wraps one libvlc instance: collects start options and makes the instance on the first
/// GetInstanceHandle (loading libvlc if needed). Nothing is loaded or made at construction.
///
/// From libvlc 2.1.0 on the wrapper listens to its instance's log (libvlc_log_set), which is
/// where libvlc says why a playback failed; the players' LastError comes from there. libvlc
/// has one log listener per instance: a program that wants the messages too uses
/// SetLogHandler, since its own libvlc_log_set would take them away from the players.
class TOrvane {
public:
  /// An empty wrapper: no options, no instance, nothing loaded.
  TOrvane();
  /// Releases the instance, if one was made.
  ~TOrvane();
  /// Not copyable: it owns its libvlc instance.
  TOrvane(const TOrvane &) = delete;
  /// Not assignable: it owns its libvlc instance.
  TOrvane &operator=(const TOrvane &) = delete;

  /// Appends a start option unless it is empty or already held (ignoring letter case).
  void AddStartOption(const std::string &option);
  /// Appends a start option that only libvlc of version sinceVersion or later gets, after
  /// the collected options. A libvlc that refuses it (one built without the module that owns
  /// it) gets the instance made without these options instead of failing.
  void AddPreferredStartOption(const std::string &option, uint32_t sinceVersion);
  /// The libvlc instance, made on the first call; null when libvlc or libvlc_new fails.
  libvlc_instance_t *GetInstanceHandle();
  /// Why no instance could be made: LibVlcLastError, else why libvlc_new failed (which
  /// start option libvlc refused), else libvlc_errmsg, else empty.
  std::u16string GetLastErrorText() const;
  /// The loaded libvlc's version, major * 65536 + minor * 256 + patch; 0 when unknown.
  uint32_t GetLibVersion();
  /// Hands every message of the instance's log to handler as well (empty: none), from
  /// libvlc 2.1.0 on. It runs on libvlc's threads, often while libvlc holds locks of its
  /// own: it must return soon and must not call libvlc or the components. A message being
  /// handled when the handler is replaced may still reach the old one.
  void SetLogHandler(TLogHandler handler);
  /// The instance's error messages (library use: the players' error texts); never null.
  const std::shared_ptr<TLibVlcLogRecord> &LogRecord() const { return FLog; }

  /// The owned instance; null until GetInstanceHandle succeeds.
  libvlc_instance_t *InstanceHandle = nullptr;
  /// Cached version; 0 = not read yet.
  uint32_t LibVersion = 0;
  /// The extra start options in the order added (UTF-8).
  std::vector<std::string> Options;
  /// Whether libvlc older than 2.1.0 starts with the video title shown.
  bool TitleShow = false;

private:
  struct TPreferredOption {
    std::string option;
    uint32_t sinceVersion;
  };
  // The argument vector for libvlc_new with the given collected options, and with the
  // preferred options that this libvlc version gets when withPreferred is set.
  std::unique_ptr<TArgcArgs> BuildArguments(const std::vector<std::string> &options,
                                            bool withPreferred);
  // Whether this libvlc version gets any preferred option.
  bool HasPreferredOptions();
  // Finds which option made libvlc_new fail and says so.
  std::string DescribeStartFailure();

  std::shared_ptr<TLibVlcLogRecord> FLog;
  std::vector<TPreferredOption> FPreferredOptions;
  // Why the last libvlc_new failed, and for which options it was worked out.
  std::string FStartError;
  std::vector<std::string> FStartErrorOptions;
};

// ---------------------------------------------------------------------------------------
// TOrvaneMedia
// ---------------------------------------------------------------------------------------

/// One libvlc media made from an instance wrapper: an existing file opens as a path, a text
/// with a scheme ("http://...", "dvd://") as a location, any other text as a path (libvlc
/// then reports what is wrong with it); an empty text makes no media. Lives only while the
/// media is handed to libvlc.
class TOrvaneMedia {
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
  libvlc_media_t *MediaHandle = nullptr;

private:
  void OpenPath(const std::u16string &location);
  void OpenLocation(const std::u16string &location);
};

} // namespace Orvane
