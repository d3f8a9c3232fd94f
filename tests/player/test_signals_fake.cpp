// The panel's Qt signals and notifying properties against the recording fake libvlc: each
// event's signal with its arguments in Qt types, emitted on the GUI thread right after the
// field's handler (and without one); the state, volume and mute properties fed by the
// events; settings made before the media player exists; out-of-range values; slots that
// delete the panel, set the property that notified or toggle full screen; full screen on a
// panel never shown, in design mode, while its form closes.
#define ORVANE_FAKE_TEST_SIDE
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeControl.h"
#include "OrvanePlayerUnit.h"
#include "OrvanePlayerMessage.h"
#include "EventRecords.h"
#include "PlayerTestSupport.h"
#include "support/Xdotool.h"

using namespace PlayerTest;
using namespace Orvane;

namespace {

// The event is taken by value, so a table row or a temporary can be passed, and the address given
// to the fake is that of this call's own copy. What the panel does with it shows only after the
// test calls Deliver().
void RaiseOnThread(libvlc_media_player_t *p, libvlc_event_t ev) {
  FakeApi::fake_raise_event_thread(p, &ev);
}

// The signature must be in Qt's normalized form, such as "mediaPlayerEsAdded(int,int)" with no
// space after the comma, or indexOfSignal gives -1. Then the test is marked failed and an invalid
// method is returned, which makes a QSignalSpy built on it invalid too.
QMetaMethod Signal(const QObject *o, const char *signature) {
  const int i = o->metaObject()->indexOfSignal(signature);
  EXPECT_GE(i, 0) << signature << " is no signal";
  return i >= 0 ? o->metaObject()->method(i) : QMetaMethod();
}

// Gives each test a panel whose media player already exists on the fake, with an empty call
// record. Tests raise events on that player, run Deliver() and then compare signals, fields and
// recorded calls. Tests about settings made before the player exists must therefore build a panel
// of their own.
class FakeSignals : public PanelFixture {
protected:
  void SetUp() override {
    // The second rectangle is the panel's place inside the form. The full-screen tests compare
    // against this same 10,10 320x240 when the panel returns, so change them together.
    MakePanel(QRect(50, 50, 400, 300), QRect(10, 10, 320, 240));
    // Asking for the handle creates the media player. It comes before Clear() so that the calls
    // made during creation are not counted by the tests.
    player = panel->GetPlayerHandle();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(FakeApi::fake_raise_event_thread.Present()) << "not the fake libvlc";
    FakeApi::Clear();
  }

  /// Every event field notes, when it runs, how many times the watched signal was emitted.
  void AssignAllFields() {
    // The variadic lambda fits the fields whatever arguments they take after the sender. It
    // captures this and reads spy when it runs, so the spy may be set before or after the
    // assignment. A noted 0 means the field ran before the signal; -1 means no spy was set.
    auto note = [this](QObject *, auto &&...) { seen.push_back(spy ? int(spy->count()) : -1); };
    panel->OnMediaPlayerMediaChanged = note;
    panel->OnMediaPlayerNothingSpecial = note;
    panel->OnMediaPlayerOpening = note;
    panel->OnMediaPlayerBuffering = note;
    panel->OnMediaPlayerPlaying = note;
    panel->OnMediaPlayerPaused = note;
    panel->OnMediaPlayerStopped = note;
    panel->OnMediaPlayerForward = note;
    panel->OnMediaPlayerBackward = note;
    panel->OnMediaPlayerEndReached = note;
    panel->OnMediaPlayerEncounteredError = note;
    panel->OnMediaPlayerTimeChanged = note;
    panel->OnMediaPlayerPositionChanged = note;
    panel->OnMediaPlayerSeekableChanged = note;
    panel->OnMediaPlayerPausableChanged = note;
    panel->OnMediaPlayerTitleChanged = note;
    panel->OnMediaPlayerSnapshotTaken = note;
    panel->OnMediaPlayerLengthChanged = note;
    panel->OnMediaPlayerVideoOutChanged = note;
    panel->OnMediaPlayerScrambledChanged = note;
    panel->OnMediaPlayerCorked = note;
    panel->OnMediaPlayerUnCorked = note;
    panel->OnMediaPlayerMuted = note;
    panel->OnMediaPlayerUnMuted = note;
    panel->OnMediaPlayerAudioVolumeChanged = note;
    panel->OnMediaPlayerEsAdded = note;
    panel->OnMediaPlayerEsDeleted = note;
    panel->OnMediaPlayerEsSelected = note;
    panel->OnMediaPlayerAudioDevice = note;
    panel->OnMediaPlayerChapterChanged = note;
    panel->OnRendererDiscoveredItemAdded = note;
    panel->OnRendererDiscoveredItemDeleted = note;
  }

  // Builds a line as the fake records it: function name, player address, arguments.
  // Line("libvlc_audio_set_volume", "80") gives the name, the pointer text of this test's player
  // and 80, so a call made on another player does not match.
  std::string Line(const std::string &name, const std::string &args) {
    return name + " " + Ptr(player) + " " + args;
  }

  libvlc_media_player_t *player = nullptr;
  // Borrowed from the running test, whose spy is a local variable. It must be set back to null
  // before that spy is destroyed, because the fields assigned by AssignAllFields still read it.
  QSignalSpy *spy = nullptr;
  // One entry for each run of an assigned field, so its length tells how many fields ran and its
  // values tell when.
  std::vector<int> seen;
};

// --- each event's signal --------------------------------------------------------------

struct Row {
  // Becomes the last part of the test's name, so it must be unique in the table and consist of
  // letters and digits.
  const char *name;
  libvlc_event_t event;
  const char *signal;
  // Compared with the spy's whole argument list, so the number of arguments counts as well as
  // their values. When a property is named, the first entry is also the value that property must
  // return.
  QVariantList args;
  const char *property; // the property it notifies, or null
};

// The values are picked to expose conversions. 3000000000 does not fit a signed 32-bit integer,
// and 1099511627781 is 2^40 + 5, which would shrink to 5 in 32 bits. Position 0.4567 must arrive
// rounded to 0.457. Buffering 100 is expected as the next float above it, 2^-17 more. Seekable 2
// must become plain true. The elementary stream rows expect the track type first and then the id,
// so video with id 5 gives 1, 5.
const Row Rows[] = {
    {"Time", Time(libvlc_MediaPlayerTimeChanged, 3000000000LL), "mediaPlayerTimeChanged(qint64)", {qint64(3000000000LL)}, "Time"},
    {"Length", Time(libvlc_MediaPlayerLengthChanged, 1099511627781LL), "mediaPlayerLengthChanged(qint64)", {qint64(1099511627781LL)}, "Length"},
    {"Position", Float(libvlc_MediaPlayerPositionChanged, 0.4567f), "mediaPlayerPositionChanged(float)", {0.457f}, "Position"},
    {"Buffering", Float(libvlc_MediaPlayerBuffering, 100.0f), "mediaPlayerBuffering(float)", {100.00000762939453f}, nullptr},
    {"AudioVolume", Float(libvlc_MediaPlayerAudioVolume, 0.8f), "mediaPlayerAudioVolumeChanged(float)", {0.8f}, nullptr},
    {"Seekable", Int(libvlc_MediaPlayerSeekableChanged, 2), "mediaPlayerSeekableChanged(bool)", {true}, nullptr},
    {"Pausable", Int(libvlc_MediaPlayerPausableChanged, 0), "mediaPlayerPausableChanged(bool)", {false}, nullptr},
    {"Title", Int(libvlc_MediaPlayerTitleChanged, 3), "mediaPlayerTitleChanged(int)", {3}, nullptr},
    {"VideoOut", Int(libvlc_MediaPlayerVout, 2), "mediaPlayerVideoOutChanged(int)", {2}, nullptr},
    {"Scrambled", Int(libvlc_MediaPlayerScrambledChanged, 1), "mediaPlayerScrambledChanged(int)", {1}, nullptr},
    {"Chapter", Int(libvlc_MediaPlayerChapterChanged, 7), "mediaPlayerChapterChanged(int)", {7}, nullptr},
    {"EsAdded", Es(libvlc_MediaPlayerESAdded, libvlc_track_video, 5), "mediaPlayerEsAdded(int,int)", {1, 5}, nullptr},
    {"EsDeleted", Es(libvlc_MediaPlayerESDeleted, libvlc_track_audio, 2), "mediaPlayerEsDeleted(int,int)", {0, 2}, nullptr},
    {"EsSelected", Es(libvlc_MediaPlayerESSelected, libvlc_track_text, 9), "mediaPlayerEsSelected(int,int)", {2, 9}, nullptr},
    {"MediaChangedWithoutMedia", Ev(libvlc_MediaPlayerMediaChanged), "mediaPlayerMediaChanged(QString)", {QString()}, nullptr},
    {"SnapshotWithoutText", Ev(libvlc_MediaPlayerSnapshotTaken), "mediaPlayerSnapshotTaken(QString)", {QString()}, nullptr},
    {"AudioDeviceWithoutText", Ev(libvlc_MediaPlayerAudioDevice), "mediaPlayerAudioDevice(QString)", {QString()}, nullptr},
    {"NothingSpecial", Ev(libvlc_MediaPlayerNothingSpecial), "mediaPlayerNothingSpecial()", {}, nullptr},
    {"Opening", Ev(libvlc_MediaPlayerOpening), "mediaPlayerOpening()", {}, nullptr},
    {"Playing", Ev(libvlc_MediaPlayerPlaying), "mediaPlayerPlaying()", {}, nullptr},
    {"Paused", Ev(libvlc_MediaPlayerPaused), "mediaPlayerPaused()", {}, nullptr},
    {"Stopped", Ev(libvlc_MediaPlayerStopped), "mediaPlayerStopped()", {}, nullptr},
    {"Forward", Ev(libvlc_MediaPlayerForward), "mediaPlayerForward()", {}, nullptr},
    {"Backward", Ev(libvlc_MediaPlayerBackward), "mediaPlayerBackward()", {}, nullptr},
    {"EndReached", Ev(libvlc_MediaPlayerEndReached), "mediaPlayerEndReached()", {}, nullptr},
    {"EncounteredError", Ev(libvlc_MediaPlayerEncounteredError), "mediaPlayerEncounteredError()", {}, nullptr},
    {"Corked", Ev(libvlc_MediaPlayerCorked), "mediaPlayerCorked()", {}, nullptr},
    {"Uncorked", Ev(libvlc_MediaPlayerUncorked), "mediaPlayerUnCorked()", {}, nullptr},
    {"Muted", Ev(libvlc_MediaPlayerMuted), "mediaPlayerMuted()", {}, nullptr},
    {"Unmuted", Ev(libvlc_MediaPlayerUnmuted), "mediaPlayerUnMuted()", {}, nullptr},
};

// Each row runs as a test of its own with a new panel, so a value or state left by one event
// cannot hide a missing signal of the next.
class SignalTable : public FakeSignals, public ::testing::WithParamInterface<Row> {};

TEST_P(SignalTable, FollowsItsFieldOnTheGuiThreadWithTheQtArguments) {
  const Row &row = GetParam();
  QSignalSpy watched(panel, Signal(panel, row.signal));
  ASSERT_TRUE(watched.isValid());
  // Must be set before the event is raised, or the field would note -1 instead of the signal
  // count.
  spy = &watched;
  AssignAllFields();

  RaiseOnThread(player, row.event);
  // Raised on another thread, emitted only when the GUI thread delivers the message.
  EXPECT_EQ(watched.count(), 0) << "emitted before the GUI thread's event loop ran";
  Deliver();
  // A single entry also proves that just one of the assigned fields ran: an event that reached a
  // second field as well would add another entry.
  EXPECT_EQ(seen, std::vector<int>{0}) << "the field runs first, before the signal";
  ASSERT_EQ(watched.count(), 1);
  EXPECT_EQ(watched.at(0), row.args);
  if (row.property) {
    // The property is looked up by name through the meta-object, the way bindings and tools find
    // it, and its notify signal must be the very signal the event emits.
    const QMetaProperty p = panel->metaObject()->property(panel->metaObject()->indexOfProperty(row.property));
    EXPECT_EQ(p.notifySignal(), Signal(panel, row.signal)) << "the property's NOTIFY";
    EXPECT_EQ(panel->property(row.property), row.args.at(0));
  }

  // Without a handler (a panel whose fields are all empty) the signal comes all the same.
  auto *fresh = new TOrvanePlayer(window.get());
  // Creates the second panel's media player, which the next raise needs. The macro takes both
  // operands by reference and compares them afterwards, so PlayerHandle is read once the call has
  // filled it. The form is the parent and deletes this panel.
  ASSERT_EQ(fresh->GetPlayerHandle(), fresh->PlayerHandle);
  QSignalSpy bare(fresh, Signal(fresh, row.signal));
  RaiseOnThread(fresh->PlayerHandle, row.event);
  Deliver();
  EXPECT_EQ(bare.count(), 1);
  // The spy dies with this function while the panel and its assigned fields live on until the
  // fixture is torn down. A field that ran then would read a dangling pointer without this reset.
  spy = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Rows, SignalTable, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row> &i) { return std::string(i.param.name); });

// Covers the arguments that are pointers inside the event: a media object and two C strings. They
// have to reach the slots as QString decoded from UTF-8, hence the two-byte character in the
// address and in the file name.
TEST_F(FakeSignals, TextSignalsCarryTheTextsAndTheMediaIsGivenBack) {
  QSignalSpy media(panel, &TOrvanePlayer::mediaPlayerMediaChanged);
  QSignalSpy snapshot(panel, &TOrvanePlayer::mediaPlayerSnapshotTaken);
  QSignalSpy device(panel, &TOrvanePlayer::mediaPlayerAudioDevice);
  // The test owns the one reference that a new media starts with. Whatever the panel takes while
  // it handles the event has to be given back by the time the count is checked below.
  libvlc_media_t *m = Orvane::libvlc_media_new_location(
      panel->GetInstanceWrapper()->GetInstanceHandle(), "http://example.invalid/\xC3\xA9.ts");
  libvlc_event_t changed = Ev(libvlc_MediaPlayerMediaChanged);
  changed.u.media_player_media_changed.new_media = m;
  // The text is a writable array because the event's field is a plain char pointer. It stays alive
  // until after Deliver(), as do the device id and the media.
  char file[] = "/tmp/shot \xC3\xA9.png";
  libvlc_event_t snap = Ev(libvlc_MediaPlayerSnapshotTaken);
  snap.u.media_player_snapshot_taken.psz_filename = file;
  char id[] = "pulse:sink 1";
  libvlc_event_t dev = Ev(libvlc_MediaPlayerAudioDevice);
  dev.u.media_player_audio_device.device = id;
  // No field is assigned: the slots alone want the texts.
  RaiseOnThread(player, changed);
  RaiseOnThread(player, snap);
  RaiseOnThread(player, dev);
  Deliver();
  ASSERT_EQ(media.count(), 1);
  EXPECT_EQ(media.at(0).at(0).toString(), QString::fromUtf8("http://example.invalid/\xC3\xA9.ts"));
  EXPECT_EQ(snapshot.at(0).at(0).toString(), QString::fromUtf8("/tmp/shot \xC3\xA9.png"));
  EXPECT_EQ(device.at(0).at(0).toString(), QStringLiteral("pulse:sink 1"));
  // One reference left means that retains and releases on the event's way were balanced. A higher
  // count would be a leak, and the release that follows would not free the media.
  EXPECT_EQ(FakeApi::fake_media_refcount(m), 1);
  Orvane::libvlc_media_release(m);

  // An invented address, not an object. The test compares it only as a pointer, so nothing on the
  // path from the message to the slots may dereference it.
  auto *item = reinterpret_cast<libvlc_renderer_item_t *>(std::uintptr_t{0x1234});
  QSignalSpy added(panel, &TOrvanePlayer::rendererDiscoveredItemAdded);
  QSignalSpy deleted(panel, &TOrvanePlayer::rendererDiscoveredItemDeleted);
  // The renderer messages are posted straight to the panel, without a discoverer raising them. The
  // item travels as an integer in the last argument, and Qt's event queue takes ownership of the
  // message objects.
  QCoreApplication::postEvent(panel, new TOrvanePlayerMessage(0x902, 0, reinterpret_cast<intptr_t>(item)));
  QCoreApplication::postEvent(panel, new TOrvanePlayerMessage(0x903, 0, reinterpret_cast<intptr_t>(item)));
  Deliver();
  ASSERT_EQ(added.count(), 1);
  ASSERT_EQ(deleted.count(), 1);
  EXPECT_EQ(added.at(0).at(0).value<libvlc_renderer_item_t *>(), item);
  EXPECT_EQ(deleted.at(0).at(0).value<libvlc_renderer_item_t *>(), item);
}

// --- the properties fed by the events -------------------------------------------------

TEST_F(FakeSignals, StateFollowsTheStateEventsAfterTheirOwnSignal) {
  std::vector<std::string> order;
  panel->OnMediaPlayerPlaying = [&](QObject *) {
    // State() is read inside the field to pin down the order: the property already holds 3
    // (Playing) when the field runs, although stateChanged is emitted only after the event's own
    // signal.
    order.push_back("field, State " + std::to_string(panel->State()));
  };
  QObject::connect(panel, &TOrvanePlayer::mediaPlayerPlaying, panel, [&] { order.push_back("signal"); });
  QObject::connect(panel, &TOrvanePlayer::stateChanged, panel,
                   [&](libvlc_state_t s) { order.push_back("state " + std::to_string(s)); });
  // Of these events only Playing has its field and signal watched; the others leave just their
  // "state" line, with libvlc's numbers: Opening 1, Paused 4, Stopped 5, Error 7, Ended 6,
  // NothingSpecial 0. The events are raised in one go and delivered together, so the test also
  // requires that the queue keeps their order.
  const int sequence[] = {libvlc_MediaPlayerOpening, libvlc_MediaPlayerBuffering,
                          libvlc_MediaPlayerPlaying, libvlc_MediaPlayerPlaying,
                          libvlc_MediaPlayerPaused,  libvlc_MediaPlayerStopped,
                          libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerEndReached,
                          libvlc_MediaPlayerNothingSpecial};
  for (int type : sequence)
    RaiseOnThread(player, Ev(type));
  Deliver();
  // Buffering is progress, not a state in libvlc 3; a second Playing changes nothing.
  EXPECT_EQ(order, (std::vector<std::string>{"state 1", "field, State 3", "signal", "state 3",
                                             "field, State 3", "signal", "state 4", "state 5",
                                             "state 7", "state 6", "state 0"}));
  EXPECT_EQ(panel->State(), libvlc_NothingSpecial);
  EXPECT_EQ(panel->property("State").value<libvlc_state_t>(), libvlc_NothingSpecial);
}

TEST_F(FakeSignals, VolumeAndMutedFollowLibvlcsReports) {
  QSignalSpy volume(panel, &TOrvanePlayer::volumeChanged);
  QSignalSpy muted(panel, &TOrvanePlayer::mutedChanged);
  // libvlc reports the level as a fraction and the panel keeps whole percent, so 0.333 becomes 33.
  // The second identical report changes nothing and must stay silent, as must the second Muted
  // below.
  RaiseOnThread(player, Float(libvlc_MediaPlayerAudioVolume, 0.333f));
  RaiseOnThread(player, Float(libvlc_MediaPlayerAudioVolume, 0.333f));
  RaiseOnThread(player, Ev(libvlc_MediaPlayerMuted));
  RaiseOnThread(player, Ev(libvlc_MediaPlayerMuted));
  RaiseOnThread(player, Ev(libvlc_MediaPlayerUnmuted));
  Deliver();
  ASSERT_EQ(volume.count(), 1) << "once per change";
  EXPECT_EQ(volume.at(0).at(0).toInt(), 33);
  EXPECT_EQ(panel->Volume(), 33);
  // Three reports give two changes: to true with the first Muted, and back to false with Unmuted.
  ASSERT_EQ(muted.count(), 2);
  EXPECT_EQ(muted.at(0).at(0).toBool(), true);
  EXPECT_EQ(muted.at(1).at(0).toBool(), false);
  EXPECT_FALSE(panel->Muted());
}

TEST_F(FakeSignals, SettingsMadeBeforeTheMediaPlayerExistsAreHandedToIt) {
  // The two rounds differ in whether the player can take volume and mute when it is created.
  // Without an audio output the panel has to keep them pending and send them again later.
  for (bool withAout : {true, false}) {
    SCOPED_TRACE(withAout ? "audio output from the start" : "no audio output until Playing");
    // With a null player the setting applies to players created from now on, since the new panel
    // has none yet. It must come before GetPlayerHandle().
    FakeApi::fake_player_set_aout(nullptr, withAout ? 1 : 0);
    auto *fresh = new TOrvanePlayer(window.get());
    QSignalSpy volume(fresh, &TOrvanePlayer::volumeChanged);
    fresh->SetVolume(30);
    fresh->SetMuted(true);
    fresh->SetPlaybackRate(2.5);
    // Writing through the meta-object must act like the setter. Going from 30 to 35 gives the
    // second volumeChanged, and only the last value, 35, is handed to libvlc when the player
    // appears.
    fresh->setProperty("Volume", 35);
    EXPECT_EQ(fresh->Volume(), 35);
    EXPECT_EQ(volume.count(), 2);
    FakeApi::Clear();
    libvlc_media_player_t *made = fresh->GetPlayerHandle();
    // Puts the setting for new players back right after creation, so that later players are not
    // made without an audio output.
    FakeApi::fake_player_set_aout(nullptr, 1);
    ASSERT_NE(made, nullptr);
    const std::string p = Ptr(made);
    EXPECT_EQ(FakeApi::Calls("libvlc_audio_set_volume"),
              std::vector<std::string>{"libvlc_audio_set_volume " + p + " 35"});
    EXPECT_EQ(FakeApi::Calls("libvlc_audio_set_mute"),
              std::vector<std::string>{"libvlc_audio_set_mute " + p + " 1"});
    EXPECT_EQ(FakeApi::Calls("libvlc_media_player_set_rate"),
              std::vector<std::string>{"libvlc_media_player_set_rate " + p + " 2.5"});
    // libvlc reports its older level meanwhile: the user's value stays until it is taken.
    RaiseOnThread(made, Float(libvlc_MediaPlayerAudioVolume, 1.0f));
    RaiseOnThread(made, Ev(libvlc_MediaPlayerUnmuted));
    Deliver();
    // With an output the user's 35 was already taken, so libvlc's report of 1.0 is news and gives
    // 100, and Unmuted clears the mute. Without one the 35 and the mute are still pending and must
    // survive both reports.
    EXPECT_EQ(fresh->Volume(), withAout ? 100 : 35);
    EXPECT_EQ(fresh->Muted(), !withAout);
    if (!withAout) {
      // The output has to exist before Playing arrives, because that event is the moment when the
      // pending volume and mute are sent again. The rate does not depend on an audio output and
      // must not be repeated.
      FakeApi::fake_player_set_aout(made, 1);
      FakeApi::Clear();
      RaiseOnThread(made, Ev(libvlc_MediaPlayerPlaying));
      Deliver();
      EXPECT_EQ(FakeApi::Calls("libvlc_audio_set_volume"),
                std::vector<std::string>{"libvlc_audio_set_volume " + p + " 35"});
      EXPECT_EQ(FakeApi::Calls("libvlc_audio_set_mute"),
                std::vector<std::string>{"libvlc_audio_set_mute " + p + " 1"});
      EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_set_rate").empty()) << "taken at once";
    }
    // The form would delete the panel only at the end of the test. Deleting it here keeps the
    // first round's panel and player out of the second round.
    delete fresh;
  }
}

// --- bad values -----------------------------------------------------------------------

TEST_F(FakeSignals, OutOfRangeVolumeRateAndPositionAreClampedOrRefused) {
  struct Case {
    const char *what;
    std::function<void(TOrvanePlayer *)> set;
    const char *recorded; // the libvlc call made, or null when the value is refused
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Volume is held to 0..100 and rate to 1/32..32, so 1e-9 becomes 0.03125 and 100 becomes 32.
  // Zero, negative and non-finite rates have no nearest sensible value and are refused, and so is
  // a NaN position. Position 2 does lead to a call, but the record has no argument for it, so this
  // row shows only that the call is made.
  const Case cases[] = {
      {"volume -5", [](TOrvanePlayer *p) { p->SetVolume(-5); }, "libvlc_audio_set_volume 0"},
      {"volume INT_MIN", [](TOrvanePlayer *p) { p->SetVolume(INT_MIN); }, "libvlc_audio_set_volume 0"},
      {"volume 101", [](TOrvanePlayer *p) { p->SetVolume(101); }, "libvlc_audio_set_volume 100"},
      {"volume INT_MAX", [](TOrvanePlayer *p) { p->SetVolume(INT_MAX); }, "libvlc_audio_set_volume 100"},
      {"rate 100", [](TOrvanePlayer *p) { p->SetPlaybackRate(100); }, "libvlc_media_player_set_rate 32"},
      {"rate 1e-9", [](TOrvanePlayer *p) { p->SetPlaybackRate(1e-9); }, "libvlc_media_player_set_rate 0.03125"},
      {"rate 0", [](TOrvanePlayer *p) { p->SetPlaybackRate(0); }, nullptr},
      {"rate -1", [](TOrvanePlayer *p) { p->SetPlaybackRate(-1); }, nullptr},
      {"rate NaN", [nan](TOrvanePlayer *p) { p->SetPlaybackRate(nan); }, nullptr},
      {"rate inf", [inf](TOrvanePlayer *p) { p->SetPlaybackRate(inf); }, nullptr},
      {"rate -inf", [inf](TOrvanePlayer *p) { p->SetPlaybackRate(-inf); }, nullptr},
      {"position 2", [](TOrvanePlayer *p) { p->SetPosition(2); }, "libvlc_media_player_set_position"},
      {"position NaN", [](TOrvanePlayer *p) { p->SetPosition(std::nanf("")); }, nullptr},
      {"property Volume -1", [](TOrvanePlayer *p) { p->setProperty("Volume", -1); }, "libvlc_audio_set_volume 0"},
  };
  QSignalSpy errors(panel, &TOrvanePlayer::mediaPlayerEncounteredError);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same volume and rate, so one case's result cannot carry into the
    // next, and the 1.0 is what a refused value must leave in place. The records are cleared
    // afterwards so that these two calls are not counted.
    panel->SetVolume(50);
    panel->SetPlaybackRate(1.0);
    FakeApi::Clear();
    errors.clear();
    panel->LastError.clear();
    c.set(panel);
    // The calls of all three functions are gathered, so the count of one below also shows that a
    // setter did not touch one of the other two settings.
    std::vector<std::string> calls = FakeApi::Calls("libvlc_audio_set_volume");
    for (const char *name : {"libvlc_media_player_set_rate", "libvlc_media_player_set_position"})
      for (const std::string &l : FakeApi::Calls(name))
        calls.push_back(l);
    if (c.recorded) {
      // A table entry has no player address. It is split at its first space and Line() puts the
      // address in between, so "libvlc_media_player_set_rate 32" is compared as name, pointer, 32.
      const std::string expected = std::string(c.recorded);
      ASSERT_EQ(calls.size(), 1u);
      // The generic fake records the position call by its name alone.
      EXPECT_EQ(calls[0], expected.find(' ') == std::string::npos
                              ? expected
                              : Line(expected.substr(0, expected.find(' ')), expected.substr(expected.find(' ') + 1)));
      EXPECT_EQ(errors.count(), 0);
    } else {
      // The message after << is evaluated only when the check fails, so calls[0] is not read from
      // an empty vector.
      EXPECT_TRUE(calls.empty()) << calls[0];
      // No Deliver() comes before this check: the refusal has to be reported inside the setter
      // itself.
      EXPECT_EQ(errors.count(), 1) << "a refused value is reported";
      EXPECT_FALSE(panel->LastError.empty());
      EXPECT_EQ(panel->PlaybackRate(), 1.0) << "kept";
    }
  }
  EXPECT_GE(panel->Volume(), 0);
  EXPECT_LE(panel->Volume(), 100);
}

// --- slots that call back ---------------------------------------------------------------

struct Deleter {
  const char *name;
  // Connects a slot (or assigns a field) that deletes the panel, then makes it run.
  std::function<void(TOrvanePlayer *, libvlc_media_player_t *, std::function<void()>)> run;
};

// Each row deletes the panel while one of its own functions is still on the call stack: during the
// delivery of an event, inside a setter, or inside a mouse handler. After an emit or a field call
// the panel's code must therefore find out whether it still exists before it touches a member.
const Deleter Deleters[] = {
    {"TimeSignal", [](TOrvanePlayer *p, libvlc_media_player_t *mp, std::function<void()> del) {
       // There is no receiver object, so the slot runs directly inside the emit and the panel is
       // gone before the emit returns.
       QObject::connect(p, &TOrvanePlayer::mediaPlayerTimeChanged, del);
       RaiseOnThread(mp, Time(libvlc_MediaPlayerTimeChanged, 1000));
     }},
    {"TimeField", [](TOrvanePlayer *p, libvlc_media_player_t *mp, std::function<void()> del) {
       // The closure is stored in the panel that it deletes, so the stored function is destroyed
       // while the call made through it is still going on.
       p->OnMediaPlayerTimeChanged = [del](QObject *, int64_t) { del(); };
       RaiseOnThread(mp, Time(libvlc_MediaPlayerTimeChanged, 1000));
     }},
    {"TimeFromSetTimeMs", [](TOrvanePlayer *p, libvlc_media_player_t *, std::function<void()> del) {
       QObject::connect(p, &TOrvanePlayer::mediaPlayerTimeChanged, del);
       // No libvlc event is involved here: SetTimeMs emits the signal itself, so the panel
       // disappears under its own setter.
       p->SetTimeMs(5000);
     }},
    {"PlayingSignalBeforeStateChanged", [](TOrvanePlayer *p, libvlc_media_player_t *mp, std::function<void()> del) {
       QObject::connect(p, &TOrvanePlayer::mediaPlayerPlaying, del);
       // The deletion happens in the signal that comes first. Playing would also change the state,
       // so a panel that went on after the first emit would reach this slot and fail the test.
       QObject::connect(p, &TOrvanePlayer::stateChanged, [] { ADD_FAILURE() << "emitted by a deleted panel"; });
       RaiseOnThread(mp, Ev(libvlc_MediaPlayerPlaying));
     }},
    {"StateChanged", [](TOrvanePlayer *p, libvlc_media_player_t *mp, std::function<void()> del) {
       QObject::connect(p, &TOrvanePlayer::stateChanged, del);
       RaiseOnThread(mp, Ev(libvlc_MediaPlayerPlaying));
     }},
    {"AudioVolumeBeforeVolumeChanged", [](TOrvanePlayer *p, libvlc_media_player_t *mp, std::function<void()> del) {
       // A report of 0.5 normally leads on to the volume property and volumeChanged. The panel is
       // deleted between the two, so that second half must not run.
       QObject::connect(p, &TOrvanePlayer::mediaPlayerAudioVolumeChanged, del);
       RaiseOnThread(mp, Float(libvlc_MediaPlayerAudioVolume, 0.5f));
     }},
    {"ErrorSignalInsidePlay", [](TOrvanePlayer *p, libvlc_media_player_t *, std::function<void()> del) {
       QObject::connect(p, &TOrvanePlayer::mediaPlayerEncounteredError, del);
       p->Play(QString()); // an empty location is reported inside Play
     }},
    {"ErrorField", [](TOrvanePlayer *p, libvlc_media_player_t *mp, std::function<void()> del) {
       p->OnMediaPlayerEncounteredError = [del](QObject *) { del(); };
       RaiseOnThread(mp, Ev(libvlc_MediaPlayerEncounteredError));
     }},
    {"VolumeChangedInsideSetVolume", [](TOrvanePlayer *p, libvlc_media_player_t *, std::function<void()> del) {
       QObject::connect(p, &TOrvanePlayer::volumeChanged, del);
       p->SetVolume(20);
     }},
    {"FullScreenChanged", [](TOrvanePlayer *p, libvlc_media_player_t *, std::function<void()> del) {
       QObject::connect(p, &TOrvanePlayer::fullScreenChanged, del);
       // The panel is a separate top-level window when it is deleted here, and the form it came
       // from has to stay open.
       p->SetFullScreen(true);
     }},
    {"Click", [](TOrvanePlayer *p, libvlc_media_player_t *, std::function<void()> del) {
       QObject::connect(p, &TOrvanePlayer::click, del);
       // The click is emitted while the release is handled, which is the last event this helper
       // sends, so no synthetic event remains for the deleted control.
       QTest::mouseClick(p->MouseEventCtrl, Qt::LeftButton, {}, QPoint(20, 20));
     }},
    {"DblClickWithFullScreenOnDblClick", [](TOrvanePlayer *p, libvlc_media_player_t *, std::function<void()> del) {
       p->SetFullScreenOnDblClick(true);
       QObject::connect(p, &TOrvanePlayer::dblClick, del);
       QTest::mouseDClick(p->MouseEventCtrl, Qt::LeftButton, {}, QPoint(20, 20));
     }},
    {"ClickOnThePanelItself", [](TOrvanePlayer *p, libvlc_media_player_t *, std::function<void()> del) {
       QObject::connect(p, &TOrvanePlayer::click, del);
       p->VideoWindow->hide(); // stopped: the panel's own background takes the mouse
       QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(20, 20));
     }},
    {"MouseDownByARealPress", [](TOrvanePlayer *p, libvlc_media_player_t *, std::function<void()> del) {
       // A real press: the release that follows finds no widget (a synthetic one would be
       // sent to the deleted one by the test itself).
       QObject::connect(p, &TOrvanePlayer::mouseDown, del);
       // Screen coordinates are worked out before the press, while the control still exists.
       const QPoint at = p->MouseEventCtrl->mapToGlobal(QPoint(20, 20));
       Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
       // The condition is never true, so this simply keeps the event loop running for 300 ms, in
       // which the press from the X server arrives and deletes the panel.
       WaitFor([&] { return false; }, 300);
     }},
};

class DeletingSlot : public FakeSignals, public ::testing::WithParamInterface<Deleter> {};

TEST_P(DeletingSlot, LeavesNothingOfThePanelTouched) {
  // The mouse and full-screen rows need a form that is really on the screen. The other rows do not
  // depend on it.
  window->show();
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }, 2000));
  // The guarded pointer becomes null when the panel is destroyed. A second run of the slot would
  // then delete null, which does nothing, but it would still raise the count checked below.
  QPointer<TOrvanePlayer> watched(panel);
  int deletions = 0;
  GetParam().run(panel, player, [&] {
    ++deletions;
    delete watched.data();
  });
  // Delivers the events of rows that raised them on a thread. For rows where the panel is already
  // gone, it gives anything left behind a chance to show itself.
  Deliver();
  EXPECT_EQ(deletions, 1);
  EXPECT_TRUE(watched.isNull());
  // The form goes on.
  Settle(50);
  EXPECT_TRUE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Slots, DeletingSlot, ::testing::ValuesIn(Deleters),
                         [](const ::testing::TestParamInfo<Deleter> &i) { return std::string(i.param.name); });

TEST_F(FakeSignals, ASlotMaySetThePropertyThatNotified) {
  // The slot calls the setter that is just emitting. SetVolume(80) emits 80, the slot sets 50, and
  // that emits 50, for which v > 50 is false, so the recursion ends. The outer call must not write
  // 80 back when it resumes.
  QObject::connect(panel, &TOrvanePlayer::volumeChanged, panel, [&](int v) {
    if (v > 50)
      panel->SetVolume(50);
  });
  panel->SetVolume(80);
  EXPECT_EQ(panel->Volume(), 50);
  // The order shows that each setter hands its value to libvlc before it emits; otherwise the
  // nested 50 would be recorded ahead of the 80 and libvlc would end up at the wrong level.
  EXPECT_EQ(FakeApi::Calls("libvlc_audio_set_volume"),
            (std::vector<std::string>{Line("libvlc_audio_set_volume", "80"),
                                      Line("libvlc_audio_set_volume", "50")}));
  // libvlc's report of the level it had in between changes it back only to what it says.
  RaiseOnThread(player, Float(libvlc_MediaPlayerAudioVolume, 0.8f));
  Deliver();
  EXPECT_EQ(panel->Volume(), 50) << "the slot answered libvlc's 80 as well";

  // A slot that leaves full screen at once.
  window->show();
  // Leaves full screen while SetFullScreen(true) has not returned yet. The outer call must accept
  // that, and the panel has to be back in its form with its old geometry.
  QObject::connect(panel, &TOrvanePlayer::fullScreenChanged, panel, [&](bool on) {
    if (on)
      panel->SetFullScreen(false);
  });
  panel->SetFullScreen(true);
  EXPECT_FALSE(panel->FullScreen());
  EXPECT_EQ(panel->parentWidget(), window.get());
  EXPECT_EQ(panel->geometry(), QRect(10, 10, 320, 240));
}

TEST_F(FakeSignals, SettersFromAnotherThreadRunOnTheGuiThread) {
  QSignalSpy volume(panel, &TOrvanePlayer::volumeChanged);
  QSignalSpy full(panel, &TOrvanePlayer::fullScreenChanged);
  window->show();
  // The GUI thread is blocked in join(), so a setter that waited for it would hang the test. The
  // setters have to queue their work and return; the empty record and the count of 0 below show
  // that nothing has run yet.
  std::thread([&] {
    panel->SetVolume(10);
    panel->SetMuted(true);
    panel->SetPlaybackRate(0.5);
    panel->SetPosition(0.5f);
    panel->SetFullScreen(true);
  }).join();
  EXPECT_TRUE(FakeApi::Calls("libvlc_audio_set_volume").empty());
  EXPECT_EQ(volume.count(), 0);
  Deliver();
  EXPECT_EQ(FakeApi::Calls("libvlc_audio_set_volume"),
            std::vector<std::string>{Line("libvlc_audio_set_volume", "10")});
  EXPECT_EQ(FakeApi::Calls("libvlc_media_player_set_rate").size(), 1u);
  EXPECT_EQ(FakeApi::Calls("libvlc_media_player_set_position").size(), 1u);
  EXPECT_EQ(volume.count(), 1);
  EXPECT_TRUE(panel->Muted());
  EXPECT_EQ(full.count(), 1);
  EXPECT_TRUE(panel->FullScreen());
  // Brings the panel back into its form before the fixture is torn down.
  panel->SetFullScreen(false);
}

// --- mouse and resize -------------------------------------------------------------------

TEST_F(FakeSignals, MouseAndResizeSignalsFollowTheirFields) {
  // Qt holds back resize events of a widget that is not visible, so without this the last expected
  // entry, "resized", would not come at the resize.
  window->show();
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }, 2000));
  std::vector<std::string> order;
  panel->OnMouseDown = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { order.push_back("field down"); };
  QObject::connect(panel, &TOrvanePlayer::mouseDown, panel,
                   [&](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
                     order.push_back("down " + std::to_string(int(b)) + " " + std::to_string(int(m)) + " " +
                                     std::to_string(x) + "," + std::to_string(y));
                   });
  QObject::connect(panel, &TOrvanePlayer::mouseUp, panel, [&] { order.push_back("up"); });
  QObject::connect(panel, &TOrvanePlayer::click, panel, [&] { order.push_back("click"); });
  QObject::connect(panel, &TOrvanePlayer::dblClick, panel, [&] { order.push_back("dblclick"); });
  QObject::connect(panel, &TOrvanePlayer::mouseMove, panel,
                   [&](Qt::KeyboardModifiers, int x, int y) { order.push_back("move " + std::to_string(x) + "," + std::to_string(y)); });
  QObject::connect(panel, &TOrvanePlayer::resized, panel, [&] { order.push_back("resized"); });
  // Sent by hand with no button held, so the result does not depend on where the real pointer is.
  // The positions are relative to MouseEventCtrl and are expected unchanged in the panel's
  // signals.
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), panel->MouseEventCtrl->mapToGlobal(QPointF(30, 40)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(panel->MouseEventCtrl, &move);
  // The shift key appears in the expected text as 33554432, the value of Qt::ShiftModifier, after
  // button 1 for the left one.
  QTest::mouseClick(panel->MouseEventCtrl, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 40));
  QTest::mouseDClick(panel->MouseEventCtrl, Qt::LeftButton, {}, QPoint(30, 40));
  panel->resize(300, 200);
  Deliver();
  // A click comes before its release's own event; QTest's double click is one
  // double-click press, which gives the double click, then the press.
  EXPECT_EQ(order, (std::vector<std::string>{"move 30,40", "field down", "down 1 33554432 30,40",
                                             "click", "up", "dblclick", "field down",
                                             "down 1 0 30,40", "resized"}));
  EXPECT_FALSE(panel->FullScreen()) << "a double click leaves full screen alone by default";
}

// The events the panel has from its base class: each signal after its field, and the
// in/out arguments decided by the field first, then by a slot.
TEST_F(FakeSignals, InheritedEventSignalsFollowTheirFieldsAndMayDecide) {
  window->show();
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }, 2000));
  std::vector<std::string> order;
  panel->OnEnter = [&](QObject *) { order.push_back("field enter"); };
  QObject::connect(panel, &TOrvanePlayer::enter, panel, [&] { order.push_back("enter"); });
  QObject::connect(panel, &TOrvanePlayer::exit, panel, [&] { order.push_back("exit"); });
  // The field leaves handled as it is and only notes it, so "open" proves that the flag starts
  // false. The slot then sets it, which is what makes the event accepted.
  panel->OnContextPopup = [&](QObject *, QPoint, bool &handled) {
    order.push_back(std::string("field popup ") + (handled ? "handled" : "open"));
  };
  QObject::connect(panel, &TOrvanePlayer::contextPopup, panel, [&](QPoint p, bool *handled) {
    order.push_back("popup " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    *handled = true;
  });
  // Field and slot work on the same limit in turn. The field lowers it to 250, the slot must see
  // that 250 and lowers it to 200, so the resize to 300 below ends at a width of 200.
  panel->OnConstrainedResize = [&](QObject *, int &, int &, int &maxWidth, int &) {
    maxWidth = 250;
  };
  QObject::connect(panel, &TOrvanePlayer::constrainedResize, panel,
                   [&](int *, int *, int *maxWidth, int *) {
                     order.push_back("constrain " + std::to_string(*maxWidth));
                     *maxWidth = 200;
                   });
  // The slot gets the address of the drag pointer, so it can see that a drag is offered and also
  // take it away. With the pointer null no drag runs, but endDrag still follows, without a target.
  QObject::connect(panel, &TOrvanePlayer::startDrag, panel, [&](QDrag **drag) {
    order.push_back(std::string("start drag ") + (*drag ? "offered" : "none"));
    *drag = nullptr; // no drag after all
  });
  QObject::connect(panel, &TOrvanePlayer::endDrag, panel, [&](QObject *target, int, int) {
    order.push_back(target ? "end drag on a target" : "end drag");
  });

  // Focus events are sent directly, so the test does not depend on the window manager giving the
  // form the focus. They are what produces enter and exit here.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(panel, &in);
  // Lets everything that belongs to gaining the focus run before the loss is sent, so enter and
  // exit cannot mix.
  Deliver();
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(panel, &out);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 20), panel->mapToGlobal(QPoint(10, 20)));
  QApplication::sendEvent(panel, &menu);
  EXPECT_TRUE(menu.isAccepted()) << "the slot handled it";
  panel->resize(300, 150);
  Deliver();
  EXPECT_EQ(panel->width(), 200) << "the slot's limit holds";
  // Automatic mode lets a press and a move start the drag without a further call. The move from
  // 5,5 to 60,60 is far beyond Qt's default start distance of 10, so it cannot be taken for a
  // click.
  panel->SetDragMode(dmAutomatic);
  QTest::mousePress(panel->MouseEventCtrl, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(panel->MouseEventCtrl, QPoint(60, 60));
  QTest::mouseRelease(panel->MouseEventCtrl, Qt::LeftButton, {}, QPoint(60, 60));
  Deliver();
  EXPECT_EQ(order, (std::vector<std::string>{"field enter", "enter", "exit", "field popup open",
                                             "popup 10,20", "constrain 250", "start drag offered",
                                             "end drag"}));
}

// --- full screen edge cases -------------------------------------------------------------

TEST_F(FakeSignals, FullScreenOnAPanelNeverShownAndBack) {
  ASSERT_FALSE(window->isVisible());
  panel->SetFullScreen(true);
  EXPECT_TRUE(panel->FullScreen());
  EXPECT_TRUE(panel->isWindow());
  // The window system applies a full-screen size asynchronously, so the geometry is waited for,
  // while FullScreen() and isWindow() must be right at once.
  EXPECT_TRUE(WaitFor([&] { return panel->geometry() == QGuiApplication::primaryScreen()->geometry(); }, 2000));
  panel->SetFullScreen(false);
  EXPECT_FALSE(panel->isWindow());
  EXPECT_EQ(panel->parentWidget(), window.get());
  EXPECT_EQ(panel->geometry(), QRect(10, 10, 320, 240));
  EXPECT_FALSE(panel->isVisible()) << "its form is still not shown";
  // The panel must not have been left explicitly hidden by the round trip: Qt shows such a child
  // only on request, and it would stay invisible when its form appears.
  window->show();
  EXPECT_TRUE(WaitFor([&] { return panel->isVisible(); }, 2000));
}

TEST_F(FakeSignals, FullScreenEndsWithItsFormWithEscapeAndWithItsOwnWindowClosed) {
  window->show();
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }, 2000));
  // Counts visible top-level widgets. A panel inside its form is not one of them, but a
  // full-screen panel is, so form and panel give 2 and a closed form must give 0.
  auto visibleWindows = [] {
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
      n += w->isVisible() ? 1 : 0;
    return n;
  };

  // Escape.
  panel->SetFullScreen(true);
  QTest::keyClick(panel, Qt::Key_Escape);
  Deliver();
  EXPECT_FALSE(panel->FullScreen());
  EXPECT_TRUE(panel->isVisible());

  // The full-screen window closed (as a window manager closes it): back into the form.
  panel->SetFullScreen(true);
  // close() returns false because the panel turns the request down and leaves full screen instead.
  // Were it accepted, the panel would end up hidden.
  EXPECT_FALSE(panel->close());
  Deliver();
  EXPECT_FALSE(panel->FullScreen());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->parentWidget(), window.get());

  // The form closes: the panel goes back into it at once and nothing stays on the screen.
  panel->SetFullScreen(true);
  EXPECT_EQ(visibleWindows(), 2);
  window->close();
  // There is no Deliver() after close(), so the return into the form has to happen while the form
  // is closing, not in a queued step later.
  EXPECT_FALSE(panel->FullScreen());
  EXPECT_EQ(visibleWindows(), 0);

  // Deleted while full screen.
  window->show();
  panel->SetFullScreen(true);
  delete panel;
  // The fixture's pointer must not go on referring to the deleted panel. The single visible window
  // counted below is the form.
  panel = nullptr;
  Deliver();
  EXPECT_EQ(visibleWindows(), 1);
}

// Uses TEST because it builds its own panels, and needs its own suite name because googletest does
// not allow TEST and TEST_F in one suite.
TEST(FakeSignalsDesign, FullScreenStaysOffInDesignModeAndOnATopLevelPanelShowsItNormalAgain) {
  QWidget form;
  // The second argument turns design mode on. There a full-screen request is ignored outright: the
  // panel stays a child of the form and no change is signalled.
  auto *designed = new TOrvanePlayer(&form, true);
  QSignalSpy changed(designed, &TOrvanePlayer::fullScreenChanged);
  designed->SetFullScreen(true);
  EXPECT_FALSE(designed->FullScreen());
  EXPECT_FALSE(designed->isWindow());
  EXPECT_EQ(changed.count(), 0);

  // A panel with no parent has no form to return to, so leaving full screen must restore its own
  // window with the geometry it had before. It lives on the stack, which is possible because no
  // parent would delete it.
  TOrvanePlayer alone;
  alone.setGeometry(100, 100, 320, 240);
  alone.show();
  alone.SetFullScreen(true);
  EXPECT_TRUE(WaitFor([&] { return alone.geometry() == QGuiApplication::primaryScreen()->geometry(); }, 2000));
  alone.SetFullScreen(false);
  EXPECT_TRUE(WaitFor([&] { return alone.geometry() == QRect(100, 100, 320, 240); }, 2000))
      << alone.geometry().x() << "," << alone.geometry().y() << " " << alone.width() << "x" << alone.height();
  EXPECT_TRUE(alone.isWindow());
  // Closed while full screen, it closes.
  alone.SetFullScreen(true);
  // The opposite of a panel that belongs to a form: here the close is accepted and returns true,
  // and full screen is switched off along with it.
  EXPECT_TRUE(alone.close());
  EXPECT_FALSE(alone.FullScreen());
  EXPECT_FALSE(alone.isVisible());
}

} // namespace
