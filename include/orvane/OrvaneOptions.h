// OrvaneOptions: the option types of the components (titles, outputs, deinterlacing, mouse
// and drag handling, aspect ratios, codecs) and their libvlc texts. No Qt here, except the
// meta-object data below.
#pragma once

#include <cstdint>

#include "OrvaneExport.h"

// The Qt component unit publishes these enums as properties: compiled there (and seen by
// moc) with ORVANE_QT_META, the namespace carries Qt's meta-object data for them; the
// Qt-free core sees plain enums. The enums themselves are the same either way.
#if defined(ORVANE_QT_META)
#include <QtCore/qobjectdefs.h>
#endif

namespace Orvane {
#if defined(ORVANE_QT_META)
Q_NAMESPACE_EXPORT(ORVANE_QT_EXPORT)
#endif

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
extern ORVANE_CORE_EXPORT const char *const DeinterlaceModeNames[10];
/// libvlc module names of TVideoOutput ("--vout="), indexed by value.
extern ORVANE_CORE_EXPORT const char *const VideoOutputNames[6];
/// libvlc module names of TAudioOutput ("--aout="), indexed by value.
extern ORVANE_CORE_EXPORT const char *const AudioOutputNames[4];
/// Aspect-ratio texts of TVideoRatio, indexed by value.
extern ORVANE_CORE_EXPORT const char *const VideoRatioNames[11];
/// Multiplexer names of TMux, indexed by value.
extern ORVANE_CORE_EXPORT const char *const MuxNames[5];
/// Codec names of TVideoCodec, indexed by value.
extern ORVANE_CORE_EXPORT const char *const VideoCodecNames[5];
/// Codec names of TAudioCodec, indexed by value.
extern ORVANE_CORE_EXPORT const char *const AudioCodecNames[6];

} // namespace Orvane
