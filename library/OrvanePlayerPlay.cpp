// TOrvanePlayer: playing one media location without a media list, the video-sharing site's
// page path, and the remembered audio output.
#include "OrvanePlayerUnit.h"

#include "OrvaneEntryTable.h"

#include <QWidget>

#include "OrvaneHelpers.h"
#include "OrvaneLogRecord.h"
#include "OrvanePlayerPlay.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace Orvane {

namespace {

/// Both poll loops of this file sleep this long per round.
constexpr uint32_t PollStepMs = 10;
/// On the site's path: the wait for playback before the audio output is set.
constexpr uint32_t SitePageWaitLimitMs = 1000;
/// On the site's path: how long the page may take to resolve (reach its end).
constexpr uint32_t SitePageResolveTimeOutMs = 10000;

QStringList &SiteHosts() {
  static QStringList hosts{QStringLiteral("youtube.com"), QStringLiteral("www.youtube.com")};
  return hosts;
}

std::u16string ToU16(const QString &text) {
  return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()),
                        static_cast<size_t>(text.size()));
}

/// Lower-cases A to Z only (no locale) and trims the blanks at both ends.
QString LowerTrimmed(const QString &text) {
  return QString::fromStdU16String(AsciiLowered(TrimBlanks(ToU16(text))));
}

// Why a location gave no media.
std::string NoMediaText(const QString &location) {
  if (location.isEmpty())
    return "Nothing to play: the location is empty";
  std::string text = location.toStdString();
  CutUtf8Text(text, 300);
  return "libvlc cannot make a media of \"" + text + "\"";
}

// Whether libvlc has an audio output module of that name. libvlc's list gives module names
// only; the component's own output names ("dummy", "directx", "waveout") are libvlc's
// short names of modules and count too.
bool HasAudioOutput(libvlc_instance_t *instance, const std::string &name, std::string &known) {
  for (const char *own : AudioOutputNames)
    if (name == own)
      return true;
  const TAudioOutputListRef list(instance ? libvlc_audio_output_list_get(instance) : nullptr);
  // No list at all: libvlc cannot tell, and the name is let through.
  bool found = list == nullptr;
  for (const libvlc_audio_output_t *o = list; o; o = o->p_next) {
    if (!o->psz_name)
      continue;
    found = found || name == o->psz_name;
    known += known.empty() ? "" : ", ";
    known += o->psz_name;
  }
  return found;
}

} // namespace

QStringList SiteHostNames() { return SiteHosts(); }

void SetSiteHostNames(const QStringList &hosts) {
  QStringList lowered;
  for (const QString &h : hosts)
    lowered << LowerTrimmed(h);
  SiteHosts() = lowered;
}

void CutToken(QString &text, const QString &delimiter, QString &head) {
  // An empty delimiter occurs nowhere, as with a plain position search.
  const qsizetype p = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
  if (p < 0) {
    head = text;
    text.clear();
    return;
  }
  QString rest = text.mid(p + delimiter.size());
  head = text.left(p);
  text = rest;
}

void TOrvanePlayer::Play(const QString &location, const QString &audioOutput,
                         const QString &audioDeviceId, uint32_t waitLimit) {
  if (QueuedForGuiThread([=] { Play(location, audioOutput, audioDeviceId, waitLimit); }))
    return;
  PlayWithOptions(location, QStringList(), audioOutput, audioDeviceId, waitLimit);
}

void TOrvanePlayer::PlayWithOptions(const QString &location, const QStringList &options,
                                    const QString &audioOutput, const QString &audioDeviceId,
                                    uint32_t waitLimit) {
  if (QueuedForGuiThread(
          [=] { PlayWithOptions(location, options, audioOutput, audioDeviceId, waitLimit); }))
    return;
  // The lowered, trimmed copy only decides the path; libvlc gets the location as given.
  QString text = LowerTrimmed(location);
  QString scheme;
  CutToken(text, QStringLiteral("://"), scheme);
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    QString host;
    CutToken(text, QStringLiteral("/"), host);
    if (SiteHosts().contains(host)) {
      PlayAndFollowSubItem(location, options, audioOutput, audioDeviceId, SitePageWaitLimitMs,
                           SitePageResolveTimeOutMs);
      return;
    }
  }
  OpenAndPlay(location, options, audioOutput, audioDeviceId, waitLimit);
}

void TOrvanePlayer::OpenAndPlay(const QString &location, const QStringList &options,
                                const QString &audioOutput, const QString &audioDeviceId,
                                uint32_t waitLimit) {
  if (QueuedForGuiThread(
          [=] { OpenAndPlay(location, options, audioOutput, audioDeviceId, waitLimit); }))
    return;
  // The video needs a window inside a form: an owner that is a widget becomes the parent.
  // A panel without one has nowhere to show the video and plays nothing.
  if (!parentWidget()) {
    if (auto *ownerWidget = qobject_cast<QWidget *>(FOwner.data())) {
      const bool hiddenOnPurpose =
          testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
      setParent(ownerWidget);
      // setParent hides the widget; a panel not hidden on purpose shows in its new parent.
      if (!hiddenOnPurpose)
        show();
    }
  }
  if (!parentWidget())
    return;

  // Null also when the error event's handler deleted the panel.
  if (!GetPlayerHandle())
    return;

  Stop(1000);

  auto media = std::make_unique<TOrvaneMedia>(GetInstanceWrapper(), ToU16(location));
  if (!media->MediaHandle) {
    media.reset();
    // The player's media is cleared all the same, as the hand-over of a media would.
    libvlc_media_player_set_media(PlayerHandle, nullptr);
    ReportError(NoMediaText(location));
    return;
  }
  media->ApplyDeinterlaceFilter(DeinterlaceFilter());
  media->ApplyDeinterlaceMode(DeinterlaceMode());
  for (const QString &option : options)
    media->AddMediaOption(ToU16(option));
  PlayMedia(std::move(media), audioOutput, audioDeviceId, waitLimit);
}

void TOrvanePlayer::PlayMedia(std::unique_ptr<TOrvaneMedia> media, const QString &audioOutput,
                              const QString &audioDeviceId, uint32_t waitLimit) {
  if (MustQueueHere()) {
    // The queued call takes the wrapper over; discarded with the panel, it frees it.
    auto held = std::make_shared<std::unique_ptr<TOrvaneMedia>>(std::move(media));
    QueuedForGuiThread(
        [=] { PlayMedia(std::move(*held), audioOutput, audioDeviceId, waitLimit); });
    return;
  }
  // Nothing to hand the media to: the wrapper goes all the same.
  if (!PlayerHandle)
    return;
  // Also with a null media handle: the player's media is then cleared, and nothing plays.
  libvlc_media_player_set_media(PlayerHandle, media ? media->MediaHandle.get() : nullptr);
  if (!media || !media->MediaHandle) {
    ReportError("Nothing to play: the media wrapper holds no libvlc media");
    return;
  }
  BindVideoWindow();
  ApplyTitleDisplay();
  libvlc_media_player_play(PlayerHandle);
  // The media player holds its own reference to the media.
  media.reset();

  QString output = audioOutput;
  QString deviceId = audioDeviceId;
  if (output.isEmpty() && deviceId.isEmpty()) {
    if (FLastAudioOutput.isEmpty() && FLastAudioOutputDeviceId.isEmpty())
      return;
    output = FLastAudioOutput;
    deviceId = FLastAudioOutputDeviceId;
  }
  // libvlc applies an audio output to a running playback only: wait for it (bounded), then
  // set the output whether or not playback has started.
  uint32_t remaining = waitLimit;
  while (libvlc_media_player_is_playing(PlayerHandle) == 0) {
    SleepMs(PollStepMs);
    if (remaining < PollStepMs)
      break;
    remaining -= PollStepMs;
  }
  SetAudioOutputDevice(output, deviceId);
}

void TOrvanePlayer::PlayAndFollowSubItem(const QString &location, const QStringList &options,
                                         const QString &audioOutput,
                                         const QString &audioDeviceId, uint32_t waitLimit,
                                         uint32_t resolveTimeOut) {
  if (QueuedForGuiThread([=] {
        PlayAndFollowSubItem(location, options, audioOutput, audioDeviceId, waitLimit,
                             resolveTimeOut);
      }))
    return;
  const QPointer<TOrvanePlayer> alive(this);
  OpenAndPlay(location, options, audioOutput, audioDeviceId, waitLimit);
  // The error event's handlers may have deleted the panel.
  if (!alive)
    return;
  // libvlc plays a page location by reading it into sub-items and then ends; the first
  // sub-item carries the stream.
  uint32_t remaining = resolveTimeOut;
  while (remaining > 0) {
    SleepMs(PollStepMs);
    if (remaining < PollStepMs)
      break;
    remaining -= PollStepMs;
    if (GetState() == libvlc_Ended) {
      PlayFirstSubItem(options, audioOutput, audioDeviceId, waitLimit);
      break;
    }
  }
}

void TOrvanePlayer::PlayFirstSubItem(const QStringList &options, const QString &audioOutput,
                                     const QString &audioDeviceId, uint32_t waitLimit) {
  if (QueuedForGuiThread(
          [=] { PlayFirstSubItem(options, audioOutput, audioDeviceId, waitLimit); }))
    return;
  QString location;
  if (PlayerHandle) {
    // get_media hands out a reference of its own, get_mrl a text of its own: both are
    // given back once the location has been read.
    const TMediaRef media(libvlc_media_player_get_media(PlayerHandle));
    if (const TMediaListRef list{media ? libvlc_media_subitems(media) : nullptr}) {
      libvlc_media_list_lock(list);
      if (libvlc_media_list_count(list) > 0) {
        if (const TMediaRef item{libvlc_media_list_item_at_index(list, 0)})
          location = QString::fromStdString(TakeLibVlcText(libvlc_media_get_mrl(item)));
      }
      libvlc_media_list_unlock(list);
    }
  }
  if (!location.isEmpty())
    PlayWithOptions(location, options, audioOutput, audioDeviceId, waitLimit);
}

void TOrvanePlayer::SetAudioOutputDevice(const QString &audioOutput,
                                         const QString &audioDeviceId) {
  if (QueuedForGuiThread([=] { SetAudioOutputDevice(audioOutput, audioDeviceId); }))
    return;
  if (!PlayerHandle && !GetPlayerHandle())
    return;
  // An empty device id goes to libvlc as an empty text, never as null.
  const QByteArray device = audioDeviceId.toUtf8();
  const QByteArray module = audioOutput.toUtf8();
  const char *modulePtr = audioOutput.isEmpty() ? nullptr : module.constData();
  // A refused pair is neither remembered nor applied again at the next play.
  auto refuse = [&](const std::string &why) {
    std::string text = "Audio output \"" + module.toStdString() + "\", device \"" +
                       device.toStdString() + "\": " + why;
    CutUtf8Text(text, 600);
    ReportError(text);
  };
  std::string known;
  if (modulePtr &&
      !HasAudioOutput(GetInstanceWrapper()->GetInstanceHandle(), module.toStdString(), known)) {
    refuse("libvlc has no such audio output (it has " + known + ")");
    return;
  }
  if (LibVlcVersion >= LIBVLC_V4_0_0) {
    // libvlc 4 dropped the module argument: (player, device id), and tells a refusal.
    if (CallLibVlc4<&libvlc_audio_output_device_set>(PlayerHandle, device.constData()) != 0) {
      refuse("libvlc refused the device");
      return;
    }
  } else {
    // libvlc 3 answers nothing: with a module it only keeps the device for that module's
    // next start, without one it hands it to the running output.
    libvlc_audio_output_device_set(PlayerHandle, modulePtr, device.constData());
  }
  FLastAudioOutput = audioOutput;
  FLastAudioOutputDeviceId = audioDeviceId;
}

} // namespace Orvane
