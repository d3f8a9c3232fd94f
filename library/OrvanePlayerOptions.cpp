// TOrvanePlayer: the option properties, the instance wrapper made from them, and the live
// settings (title display, deinterlacing, teletext).
//
// The video output of an embedded player. Handing libvlc 3 a window
// (libvlc_media_player_set_xwindow, and set_hwnd alike) resets the player's "vout" to
// automatic, so a "--vout=" start option only counts for a player that draws into no
// window. VideoOutput therefore reaches libvlc like this:
//   voDefault  libvlc's automatic choice for the window, which takes OpenGL first; where
//              OpenGL would render in software (no GPU, a remote or virtual display), the
//              X11 outputs instead: libvlc 3 and later start with "--gl=none" and
//              "--gles2=none" (and without them if libvlc knows no such options). A start
//              option that chooses an output itself ("--vout", "--gl...", "-V") leaves the
//              choice to it.
//   voOpenGl   "--vout=opengl"; for a window the automatic choice takes OpenGL first, and
//              only falls back to another output where OpenGL cannot start.
//   voDummy    "--vout=dummy", and BindVideoWindow hands no window over, so the start
//              option holds.
//   voWinGdi, voDirectX, voDirect3d: Windows outputs. Elsewhere they do not exist: no option
//              is passed, and when the media player is made LastError says so and
//              OnMediaPlayerEncounteredError runs; the output is then chosen as for voDefault.
// VideoOutputInUse tells which output libvlc chose, from its log.
#include "OrvanePlayerUnit.h"

#include "OrvaneEntryTable.h"
#include "OrvaneHelpers.h"
#include "OrvaneSignals.h"

#include <string>

#include "OrvaneLogRecord.h"
#include "OrvaneVideoOutput.h"

namespace Orvane {

namespace {

bool VideoOutputExistsHere(TVideoOutput output) {
#if defined(_WIN32)
  (void)output;
  return true;
#else
  return output != voWinGdi && output != voDirectX && output != voDirect3d;
#endif
}

bool ValidVideoOutput(TVideoOutput v) { return v >= voDefault && v <= voDummy; }
bool ValidAudioOutput(TAudioOutput v) { return v >= aoDefault && v <= aoDummy; }
bool ValidDeinterlaceMode(TDeinterlaceMode v) { return v >= dmDISCARD && v <= dmIVTC; }

// Whether a start option chooses the video output itself.
bool ChoosesVideoOutput(const QStringList &options) {
  for (const QString &line : options) {
    const QString o = line.trimmed();
    if (o.startsWith(QLatin1String("--vout"), Qt::CaseInsensitive) ||
        o.startsWith(QLatin1String("--gl"), Qt::CaseInsensitive) ||
        o.startsWith(QLatin1String("-V")))
      return true;
  }
  return false;
}

/// The libvlc text of a deinterlace mode; empty for a value outside the enum.
const char *ModeName(TDeinterlaceMode mode) {
  return ValidDeinterlaceMode(mode) ? DeinterlaceModeNames[mode] : "";
}

} // namespace

TOrvane *TOrvanePlayer::GetInstanceWrapper() {
  if (FInstance)
    return FInstance.get();
  FInstance = std::make_unique<TOrvane>();
  for (const QString &line : FStartOptions)
    FInstance->AddStartOption(line.toStdString());
  FInstance->AddStartOption("--drop-late-frames");
  FInstance->TitleShow = FTitleShow;
  FInstance->AddStartOption(FSpuShow ? "--spu" : "--no-spu");
  FInstance->AddStartOption(FOsdShow ? "--osd" : "--no-osd");
  FInstance->AddStartOption(FVideoOnTop ? "--video-on-top" : "--no-video-on-top");
  FInstance->AddStartOption(FUseOverlay ? "--overlay" : "--no-overlay");
  FInstance->AddStartOption(FSnapshotPrv ? "--snapshot-preview" : "--no-snapshot-preview");
  FStartedVideoOutput = ValidVideoOutput(FVideoOutput) ? FVideoOutput : voDefault;
  if (FStartedVideoOutput != voDefault && VideoOutputExistsHere(FStartedVideoOutput))
    FInstance->AddStartOption(std::string("--vout=") + VideoOutputNames[FStartedVideoOutput]);
  // libvlc 3's own choice for a window is OpenGL first, which without a GPU renders in
  // software at several times the CPU time of the X11 outputs. An output that does not
  // exist here leaves the choice to libvlc, as voDefault does.
  const bool libvlcChooses =
      FStartedVideoOutput == voDefault || !VideoOutputExistsHere(FStartedVideoOutput);
  if (libvlcChooses && !ChoosesVideoOutput(FStartOptions) &&
      OpenGlRendersInSoftware(ProcessOpenGlEnvironment())) {
    FInstance->AddPreferredStartOption("--gl=none", LIBVLC_V3_0_0);
    FInstance->AddPreferredStartOption("--gles2=none", LIBVLC_V3_0_0);
  }
  if (FAudioOutput != aoDefault && ValidAudioOutput(FAudioOutput))
    FInstance->AddStartOption(std::string("--aout=") + AudioOutputNames[FAudioOutput]);
  return FInstance.get();
}

QString TOrvanePlayer::VideoOutputInUse() const {
  return FInstance ? QString::fromStdString(FInstance->LogRecord()->VideoOutput()) : QString();
}

void TOrvanePlayer::ReportUnavailableVideoOutput() {
  if (VideoOutputExistsHere(FStartedVideoOutput))
    return;
  LastError = std::string("Video output \"") + VideoOutputNames[FStartedVideoOutput] +
              "\" is not available on this platform; libvlc chooses the output";
  RaiseEncounteredError();
}

void TOrvanePlayer::ApplyTitleDisplay() {
  if (QueuedForGuiThread([this] { ApplyTitleDisplay(); }))
    return;
  if (!PlayerHandle)
    return;
  // Older libvlc versions only know the start option.
  if (GetInstanceWrapper()->GetLibVersion() < LIBVLC_V2_1_0)
    return;
  // libvlc_position_t: disable is -1, center to bottom_right are 0 to 8, in the order of
  // TOrvaneTitlePosition. A stored value outside that order is not passed on: libvlc
  // indexes a table with it.
  int position = libvlc_position_disable;
  if (FTitleShow) {
    if (FTitleShowPos < plvPosCenter || FTitleShowPos > plvPosBottomRight)
      return;
    position = static_cast<int>(FTitleShowPos);
  }
  libvlc_media_player_set_video_title_display(
      PlayerHandle, static_cast<libvlc_position_t>(position), FTitleShowTimeOut);
}

void TOrvanePlayer::ApplyDeinterlace() {
  if (QueuedForGuiThread([this] { ApplyDeinterlace(); }))
    return;
  // libvlc before 1.1.0 deinterlaces only by the media options that each new media carries.
  if (!PlayerHandle || LibVlcVersion < LIBVLC_V1_1_0)
    return;
  const char *name = FDeinterlaceFilter == deON ? ModeName(FDeinterlaceMode) : "";
  const char *mode = name[0] != '\0' ? name : nullptr;
  if (LibVlcVersion >= LIBVLC_V4_0_0) {
    // libvlc 4 takes (player, state, mode): 1 on with the mode, 0 off.
    CallLibVlc4<&libvlc_video_set_deinterlace>(PlayerHandle, mode ? 1 : 0, mode);
  } else {
    // Null switches deinterlacing off.
    libvlc_video_set_deinterlace(PlayerHandle, mode);
  }
}

void TOrvanePlayer::SetSpuShow(bool value) {
  if (value != FSpuShow)
    FSpuShow = value;
}

void TOrvanePlayer::SetOsdShow(bool value) {
  if (value != FOsdShow)
    FOsdShow = value;
}

void TOrvanePlayer::SetVideoOnTop(bool value) {
  if (value != FVideoOnTop)
    FVideoOnTop = value;
}

void TOrvanePlayer::SetUseOverlay(bool value) {
  if (value != FUseOverlay)
    FUseOverlay = value;
}

void TOrvanePlayer::SetSnapshotPrv(bool value) {
  if (value != FSnapshotPrv)
    FSnapshotPrv = value;
}

void TOrvanePlayer::SetTitleShow(bool value) {
  if (QueuedForGuiThread([this, value] { SetTitleShow(value); }))
    return;
  if (value == FTitleShow)
    return;
  FTitleShow = value;
  ApplyTitleDisplay();
}

void TOrvanePlayer::SetTitleShowPos(TOrvaneTitlePosition value) {
  if (QueuedForGuiThread([this, value] { SetTitleShowPos(value); }))
    return;
  if (value == FTitleShowPos)
    return;
  FTitleShowPos = value;
  ApplyTitleDisplay();
}

void TOrvanePlayer::SetTitleShowTimeOut(uint32_t value) {
  if (QueuedForGuiThread([this, value] { SetTitleShowTimeOut(value); }))
    return;
  if (value == FTitleShowTimeOut)
    return;
  FTitleShowTimeOut = value;
  ApplyTitleDisplay();
}

void TOrvanePlayer::SetDeinterlaceFilter(TDeinterlaceFilter value) {
  if (QueuedForGuiThread([this, value] { SetDeinterlaceFilter(value); }))
    return;
  if (value == FDeinterlaceFilter)
    return;
  FDeinterlaceFilter = value;
  ApplyDeinterlace();
}

void TOrvanePlayer::SetDeinterlaceMode(TDeinterlaceMode value) {
  if (QueuedForGuiThread([this, value] { SetDeinterlaceMode(value); }))
    return;
  if (value == FDeinterlaceMode)
    return;
  FDeinterlaceMode = value;
  ApplyDeinterlace();
}

QString TOrvanePlayer::DeinterlaceModeName() const {
  return QString::fromUtf8(ModeName(FDeinterlaceMode));
}

void TOrvanePlayer::SetSnapShotFmt(const std::string &value) {
  FSnapShotFmt = "png";
  const std::string t = AsciiLowered(value);
  if (t == "png" || t == "jpg")
    FSnapShotFmt = t;
}

void TOrvanePlayer::SetViewTeletext(bool value) {
  if (QueuedForGuiThread([this, value] { SetViewTeletext(value); }))
    return;
  if (value == FViewTeletext)
    return;
  // Show and Hide record the new state when they toggle; nothing is stored here.
  if (value)
    ShowTeletext();
  else
    HideTeletext();
}

void TOrvanePlayer::SetStartOptions(const QStringList &value) { FStartOptions = value; }

} // namespace Orvane
