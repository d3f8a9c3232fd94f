// The event bridge against the recording fake libvlc: events raised on demand from other
// threads, converted and delivered on the GUI thread; the attach and detach orders; what a
// queued message owns. No video output is involved (the fake draws nothing).
#define ORVANE_FAKE_TEST_SIDE
#include <gtest/gtest.h>

#include <QThread>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FakeControl.h"
#include "OrvaneLogRecord.h"
#include "OrvanePlayerUnit.h"
#include "OrvanePlayerMessage.h"
#include "EventRecords.h"
#include "PlayerTestSupport.h"

using namespace PlayerTest;
using Orvane::TOrvanePlayer;
using Orvane::TOrvanePlayerMessage;

namespace {

// Seventeen significant digits tell any two doubles apart, so the tests can compare texts and
// still check exact values. A float is widened first: 0.8f comes out as 0.80000001192092896.
std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

/// The 30 event types in the order they are attached.
const std::vector<unsigned> AttachOrder = {
    0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109,
    0x10A, 0x10B, 0x10C, 0x10D, 0x10E, 0x10F, 0x110, 0x111, 0x112, 0x113,
    0x117, 0x118, 0x119, 0x11A, 0x11B, 0x114, 0x115, 0x116, 0x11C, 0x11D};

// Builds the lines that the fake is expected to have recorded, one per type and in the given
// order: the verb, the event manager's address and the type in lower-case hex, so 0x10A is written
// as 0x10a.
std::vector<std::string> Lines(const char *verb, const void *em, std::vector<unsigned> types) {
  std::vector<std::string> out;
  for (unsigned t : types) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %p 0x%x", verb, em, t);
    out.push_back(buf);
  }
  return out;
}

/// The record's lines of the attach and detach calls, in order.
std::vector<std::string> AttachDetachRecord() {
  // Both prefixes end in a blank and must stand at the start of the line, so a call whose name
  // merely begins the same way is left out.
  std::vector<std::string> out;
  for (const std::string &l : FakeApi::Lines())
    if (l.rfind("libvlc_event_attach ", 0) == 0 || l.rfind("libvlc_event_detach ", 0) == 0)
      out.push_back(l);
  return out;
}

// Gives each test a panel with its media player created and a handler on each published event. A
// test raises events through the fake, calls Deliver to let the GUI thread handle what was queued,
// and then compares log with the expected lines. Tests that need another reaction replace single
// handlers afterwards.
class FakeEvents : public PanelFixture {
protected:
  void SetUp() override {
    MakePanel(QRect(0, 0, 400, 300));
    ASSERT_NE(panel->GetPlayerHandle(), nullptr);
    // The tests cannot raise events without this control, so a run against another libvlc stops
    // here rather than failing in each comparison.
    ASSERT_TRUE(FakeApi::fake_raise_event_thread.Present()) << "not the fake libvlc";
    player = panel->PlayerHandle;
    // Messages left over from the set-up are handled before the handlers are assigned, so they
    // leave no lines in log.
    Deliver();
    ListenToAll();
  }

  /// Every published event of the bridge appends what it received to log.
  void ListenToAll() {
    // Makes a handler for an event without a value. The inner lambda keeps the name as a bare
    // pointer, which is fine for string literals but would dangle for a temporary text.
    auto plain = [this](const char *name) {
      return [this, name](QObject *s) { Note(s, name); };
    };
    panel->OnMediaPlayerMediaChanged = [this](QObject *s, const std::string &mrl) {
      Note(s, "mediachanged " + mrl);
    };
    panel->OnMediaPlayerNothingSpecial = plain("nothingspecial");
    panel->OnMediaPlayerOpening = plain("opening");
    panel->OnMediaPlayerBuffering = [this](QObject *s, float v) { Note(s, "buffering " + Num(v)); };
    panel->OnMediaPlayerPlaying = plain("playing");
    panel->OnMediaPlayerPaused = plain("paused");
    panel->OnMediaPlayerStopped = plain("stopped");
    panel->OnMediaPlayerForward = plain("forward");
    panel->OnMediaPlayerBackward = plain("backward");
    panel->OnMediaPlayerEndReached = plain("endreached");
    panel->OnMediaPlayerEncounteredError = plain("error");
    panel->OnMediaPlayerTimeChanged = [this](QObject *s, int64_t t) {
      Note(s, "time " + std::to_string(t));
    };
    panel->OnMediaPlayerPositionChanged = [this](QObject *s, float p) {
      Note(s, "position " + Num(p));
    };
    panel->OnMediaPlayerSeekableChanged = [this](QObject *s, bool v) {
      Note(s, std::string("seekable ") + (v ? "true" : "false"));
    };
    panel->OnMediaPlayerPausableChanged = [this](QObject *s, bool v) {
      Note(s, std::string("pausable ") + (v ? "true" : "false"));
    };
    panel->OnMediaPlayerTitleChanged = [this](QObject *s, int32_t v) {
      Note(s, "title " + std::to_string(v));
    };
    panel->OnMediaPlayerSnapshotTaken = [this](QObject *s, const std::string &f) {
      Note(s, "snapshot " + f);
    };
    panel->OnMediaPlayerLengthChanged = [this](QObject *s, int64_t t) {
      Note(s, "length " + std::to_string(t));
    };
    panel->OnMediaPlayerVideoOutChanged = [this](QObject *s, int32_t v) {
      Note(s, "vout " + std::to_string(v));
    };
    panel->OnMediaPlayerScrambledChanged = [this](QObject *s, int32_t v) {
      Note(s, "scrambled " + std::to_string(v));
    };
    panel->OnMediaPlayerCorked = plain("corked");
    panel->OnMediaPlayerUnCorked = plain("uncorked");
    panel->OnMediaPlayerMuted = plain("muted");
    panel->OnMediaPlayerUnMuted = plain("unmuted");
    panel->OnMediaPlayerAudioVolumeChanged = [this](QObject *s, float v) {
      Note(s, "volume " + Num(v));
    };
    // The three elementary-stream events share one format: name, track type as a number, then id.
    // A video track with id 5 that is added gives "esadded 1 5".
    auto es = [this](const char *name) {
      return [this, name](QObject *s, libvlc_track_type_t type, int32_t id) {
        Note(s, std::string(name) + " " + std::to_string(static_cast<int>(type)) + " " +
                    std::to_string(id));
      };
    };
    panel->OnMediaPlayerEsAdded = es("esadded");
    panel->OnMediaPlayerEsDeleted = es("esdeleted");
    panel->OnMediaPlayerEsSelected = es("esselected");
    panel->OnMediaPlayerAudioDevice = [this](QObject *s, const std::string &d) {
      Note(s, "audiodevice " + d);
    };
    panel->OnMediaPlayerChapterChanged = [this](QObject *s, int32_t v) {
      Note(s, "chapter " + std::to_string(v));
    };
    panel->OnRendererDiscoveredItemAdded = [this](QObject *s, libvlc_renderer_item_t *i) {
      Note(s, "rendereradded " + Ptr(i));
    };
    panel->OnRendererDiscoveredItemDeleted = [this](QObject *s, libvlc_renderer_item_t *i) {
      Note(s, "rendererdeleted " + Ptr(i));
    };
  }

  // Handlers run on the GUI thread only, with the panel as Sender.
  void Note(QObject *sender, const std::string &what) {
    EXPECT_EQ(sender, panel) << what;
    EXPECT_EQ(QThread::currentThread(), qApp->thread()) << what;
    log.push_back(what);
  }

  /// A player that keeps playing through pause and stop (held), or lets go of that.
  void HoldPlaying(bool hold) {
    // The state is set before it is frozen. Letting go does not restore an earlier state; the
    // player stays as it is until a later call changes it.
    if (hold)
      FakeApi::fake_player_set_state(player, libvlc_Playing);
    FakeApi::fake_player_hold_state(player, hold ? 1 : 0);
  }

  // The caller owns the reference that comes back and has to release it; the tests count on it
  // being the one reference at the start.
  libvlc_media_t *NewMedia(const char *location) {
    libvlc_instance_t *instance = panel->GetInstanceWrapper()->GetInstanceHandle();
    return Orvane::libvlc_media_new_location(instance, location);
  }

  // Borrowed from the panel, so it must not be used once the window and its panel are gone.
  libvlc_media_player_t *player = nullptr;
  // Needs no lock, because handlers append on the GUI thread and the tests read it there.
  std::vector<std::string> log;
};

// --- the message table ---------------------------------------------------------------

struct Row {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the table.
  const char *name;
  libvlc_event_t event;
  // The exact line that Note has to append, value included.
  const char *expected;
};

// The numbers are chosen to expose lost bits. 3000000000 has bit 31 set and would become
// -1294967296 if its low word were sign-extended; 1099511627781 is 2^40 + 5 and would shrink to 5
// without its high word. Position 0.4567 becomes 456.7 thousandths, is rounded to 457 and comes
// back as 0.457. Buffering 100 becomes 100000, and times the float 0.001 that is about
// 100.00000475, whose nearest float is 100.00000762939453.
const Row Rows[] = {
    {"TimeBelow32Bits", Time(libvlc_MediaPlayerTimeChanged, 90061001), "time 90061001"},
    {"TimeWithTheLowWordsTopBitSet", Time(libvlc_MediaPlayerTimeChanged, 3000000000LL), "time 3000000000"},
    {"TimeAbove32Bits", Time(libvlc_MediaPlayerTimeChanged, 1099511627781LL), "time 1099511627781"},
    {"TimeZero", Time(libvlc_MediaPlayerTimeChanged, 0), "time 0"},
    {"LengthZero", Time(libvlc_MediaPlayerLengthChanged, 0), "length 0"},
    {"LengthWithTheLowWordsTopBitSet", Time(libvlc_MediaPlayerLengthChanged, 3000000000LL), "length 3000000000"},
    // The float nearest to 0.457.
    {"PositionScaledBy1000", Float(libvlc_MediaPlayerPositionChanged, 0.4567f), "position 0.45699998736381531"},
    {"VolumeScaledBy1000", Float(libvlc_MediaPlayerAudioVolume, 0.8f), "volume 0.80000001192092896"},
    // 100000 times the 32-bit float 0.001.
    {"BufferingWithTheFloatFactor", Float(libvlc_MediaPlayerBuffering, 100.0f), "buffering 100.00000762939453"},
    {"SeekableTwoIsTrue", Int(libvlc_MediaPlayerSeekableChanged, 2), "seekable true"},
    {"SeekableZeroIsFalse", Int(libvlc_MediaPlayerSeekableChanged, 0), "seekable false"},
    {"Pausable", Int(libvlc_MediaPlayerPausableChanged, 1), "pausable true"},
    {"Title", Int(libvlc_MediaPlayerTitleChanged, 3), "title 3"},
    {"VideoOut", Int(libvlc_MediaPlayerVout, 2), "vout 2"},
    {"Scrambled", Int(libvlc_MediaPlayerScrambledChanged, 1), "scrambled 1"},
    {"Chapter", Int(libvlc_MediaPlayerChapterChanged, 7), "chapter 7"},
    {"EsAddedVideo5", Es(libvlc_MediaPlayerESAdded, libvlc_track_video, 5), "esadded 1 5"},
    {"EsDeleted", Es(libvlc_MediaPlayerESDeleted, libvlc_track_audio, 2), "esdeleted 0 2"},
    {"EsSelected", Es(libvlc_MediaPlayerESSelected, libvlc_track_text, 9), "esselected 2 9"},
    {"NothingSpecial", Ev(libvlc_MediaPlayerNothingSpecial), "nothingspecial"},
    {"Opening", Ev(libvlc_MediaPlayerOpening), "opening"},
    {"Playing", Ev(libvlc_MediaPlayerPlaying), "playing"},
    {"Paused", Ev(libvlc_MediaPlayerPaused), "paused"},
    {"Stopped", Ev(libvlc_MediaPlayerStopped), "stopped"},
    {"Forward", Ev(libvlc_MediaPlayerForward), "forward"},
    {"Backward", Ev(libvlc_MediaPlayerBackward), "backward"},
    {"EndReached", Ev(libvlc_MediaPlayerEndReached), "endreached"},
    {"Corked", Ev(libvlc_MediaPlayerCorked), "corked"},
    {"Uncorked", Ev(libvlc_MediaPlayerUncorked), "uncorked"},
    {"Muted", Ev(libvlc_MediaPlayerMuted), "muted"},
    {"Unmuted", Ev(libvlc_MediaPlayerUnmuted), "unmuted"},
    {"MediaChangedWithoutMedia", Ev(libvlc_MediaPlayerMediaChanged), "mediachanged "},
    {"SnapshotWithoutText", Ev(libvlc_MediaPlayerSnapshotTaken), "snapshot "},
};

// Runs on the same fixture as the plain event tests, with one table row as parameter.
class MessageTable : public FakeEvents, public ::testing::WithParamInterface<Row> {};

TEST_P(MessageTable, ReachesItsOwnHandlerConverted) {
  // A copy, since the table is const and the raising call takes a pointer to a writable event.
  libvlc_event_t ev = GetParam().event;
  FakeApi::fake_raise_event_thread(player, &ev);
  EXPECT_TRUE(log.empty()) << "delivered before the GUI thread's event loop ran";
  Deliver();
  // Comparing the whole log also shows that no second handler ran and that the event arrived once.
  EXPECT_EQ(log, std::vector<std::string>{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(Rows, MessageTable, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row> &i) { return std::string(i.param.name); });

TEST_F(FakeEvents, TextsArriveAsCopiesMadeWhileTheCallbackRan) {
  // The two escaped bytes are one character in UTF-8 and have to come through the bridge
  // unchanged.
  char file[] = "/tmp/shot \xC3\xA9.png";
  char device[] = "pulse:sink 1";
  libvlc_event_t snap = Ev(libvlc_MediaPlayerSnapshotTaken);
  snap.u.media_player_snapshot_taken.psz_filename = file;
  libvlc_event_t dev = Ev(libvlc_MediaPlayerAudioDevice);
  dev.u.media_player_audio_device.device = device;
  FakeApi::fake_raise_event_thread(player, &snap);
  FakeApi::fake_raise_event_thread(player, &dev);
  // libvlc's texts are gone once the callbacks have returned.
  std::memset(file, 'X', sizeof file - 1);
  // The terminating zero is spared, so a bridge that had kept the pointer would deliver a readable
  // wrong text instead of reading past the array.
  std::memset(device, 'Y', sizeof device - 1);
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"snapshot /tmp/shot \xC3\xA9.png",
                                           "audiodevice pulse:sink 1"}));
}

// --- the media reference of 0x500 -----------------------------------------------------

TEST_F(FakeEvents, MediaChangedCarriesTheMrlAndGivesTheReferenceBack) {
  // The count starts at 1 for the test's own reference. Raising the event takes it to 2, because
  // the message may be handled long after libvlc has let the media go, and handling the message
  // brings it back to 1.
  libvlc_media_t *media = NewMedia("http://example.invalid/one.ts");
  ASSERT_NE(media, nullptr);
  libvlc_event_t ev = Ev(libvlc_MediaPlayerMediaChanged);
  ev.u.media_player_media_changed.new_media = media;

  FakeApi::fake_raise_event_thread(player, &ev);
  EXPECT_EQ(FakeApi::fake_media_refcount(media), 2)
      << "the queued message holds a reference of its own";
  Deliver();
  EXPECT_EQ(log, std::vector<std::string>{"mediachanged http://example.invalid/one.ts"});
  EXPECT_EQ(FakeApi::fake_media_refcount(media), 1);

  // No handler: the reference comes back all the same.
  panel->OnMediaPlayerMediaChanged = nullptr;
  FakeApi::fake_raise_event_thread(player, &ev);
  EXPECT_EQ(FakeApi::fake_media_refcount(media), 2);
  Deliver();
  EXPECT_EQ(FakeApi::fake_media_refcount(media), 1);
  // Gives back the reference from NewMedia; the message's reference has already been returned.
  Orvane::libvlc_media_release(media);
}

TEST_F(FakeEvents, MediaChangedHandlerThatThrowsStillGivesTheReferenceBack) {
  libvlc_media_t *media = NewMedia("http://example.invalid/two.ts");
  libvlc_event_t ev = Ev(libvlc_MediaPlayerMediaChanged);
  ev.u.media_player_media_changed.new_media = media;
  // Replaces the logging handler, so the exception starts in the middle of handling the message,
  // while its media reference is still held.
  panel->OnMediaPlayerMediaChanged = [](QObject *, const std::string &) {
    throw std::runtime_error("handler failed");
  };
  FakeApi::fake_raise_event_thread(player, &ev);
  ASSERT_EQ(FakeApi::fake_media_refcount(media), 2);
  // The exception passes through the bridge and out of Deliver, so the release has to happen
  // during unwinding and not in a statement after the handler call.
  EXPECT_THROW(Deliver(), std::runtime_error);
  EXPECT_EQ(FakeApi::fake_media_refcount(media), 1);
  Orvane::libvlc_media_release(media);
}

TEST_F(FakeEvents, MessagesQueuedWhenThePanelGoesAreDiscardedWithWhatTheyCarry) {
  libvlc_media_t *media = NewMedia("http://example.invalid/three.ts");
  libvlc_event_t ev = Ev(libvlc_MediaPlayerMediaChanged);
  ev.u.media_player_media_changed.new_media = media;
  char file[] = "/tmp/never.png";
  libvlc_event_t snap = Ev(libvlc_MediaPlayerSnapshotTaken);
  snap.u.media_player_snapshot_taken.psz_filename = file;
  FakeApi::fake_raise_event_thread(player, &ev);
  FakeApi::fake_raise_event_thread(player, &ev);
  FakeApi::fake_raise_event_thread(player, &snap);
  // One reference for the test and one for each of the two queued media messages. The snapshot
  // message carries a text and does not change the count.
  ASSERT_EQ(FakeApi::fake_media_refcount(media), 3);
  window.reset(); // the panel goes with its window, its messages undelivered
  EXPECT_EQ(FakeApi::fake_media_refcount(media), 1);
  // Runs the event loop once more with the panel gone: a message still queued for it would show up
  // here as a handler call or a crash.
  Deliver();
  EXPECT_TRUE(log.empty());
  Orvane::libvlc_media_release(media);
}

// --- the error event ------------------------------------------------------------------

// libvlc logs why it failed on the thread that fails, before it raises the error there.

TEST_F(FakeEvents, ErrorEventTakesLastErrorFromWhatLibvlcLoggedSinceTheOpening) {
  // The log lines are emitted for this instance, so it has to be the one that the panel's wrapper
  // listens to.
  libvlc_instance_t *instance = panel->GetInstanceWrapper()->InstanceHandle;
  const std::vector<std::string> sets = FakeApi::Calls("libvlc_log_set");
  EXPECT_NE(std::find(sets.begin(), sets.end(), "libvlc_log_set " + Ptr(instance)), sets.end())
      << "the wrapper listens from the start";
  libvlc_event_t opening = Ev(libvlc_MediaPlayerOpening);
  libvlc_event_t error = Ev(libvlc_MediaPlayerEncounteredError);
  // Runs a step on a thread of its own and waits for it, so the steps follow each other in a fixed
  // order while none of them runs on the GUI thread.
  auto onThread = [&](const std::function<void()> &f) { std::thread(f).join(); };

  // Logged before the opening, so it belongs to an earlier playback and must not show up in
  // LastError.
  onThread([&] { FakeApi::fake_log_emit(instance, LIBVLC_ERROR, "http", "an older failure"); });
  // The whole failure happens on one thread, from opening to error. The bridge has to mark both
  // ends while the callbacks run, because by the time the GUI thread handles the messages "a later
  // failure" is in the log as well.
  onThread([&] {
    FakeApi::fake_raise_event(player, &opening);
    FakeApi::fake_log_emit(instance, LIBVLC_WARNING, "ps", "only a warning");
    FakeApi::fake_log_emit(instance, LIBVLC_ERROR, "filesystem",
                           "cannot open file /x.ts (No such file or directory)");
    FakeApi::fake_log_emit(instance, LIBVLC_ERROR, "main", "Your input can't be opened");
    FakeApi::fake_log_emit(instance, LIBVLC_ERROR, "main", "Your input can't be opened");
    FakeApi::fake_raise_event(player, &error);
    FakeApi::fake_log_emit(instance, LIBVLC_ERROR, "http", "a later failure");
  });
  // The GUI thread sees the messages only now, after everything was logged.
  Deliver();
  // Of the messages between the two events the warning is left out and the repeated text appears
  // once. The "filesystem" line keeps its module name as a prefix, while the one from "main"
  // stands without.
  EXPECT_EQ(panel->LastError,
            "filesystem: cannot open file /x.ts (No such file or directory)\n"
            "Your input can't be opened");
  EXPECT_EQ(log, (std::vector<std::string>{"opening", "error"}));

  // Nothing logged for a failure: the text says so, with or without a handler; never the
  // text of an earlier one.
  for (bool handler : {true, false}) {
    SCOPED_TRACE(handler);
    if (!handler)
      panel->OnMediaPlayerEncounteredError = nullptr;
    // Nothing is logged between this opening and the error, so the range is empty and the fixed
    // text takes the place of a reason.
    FakeApi::fake_raise_event_thread(player, &opening);
    FakeApi::fake_raise_event_thread(player, &error);
    Deliver();
    EXPECT_EQ(panel->LastError, "libvlc reported a playback error and gave no reason");
  }
  // The log was not cleared, so it starts with the first pair. The last round has no error handler
  // and adds just its opening, although LastError was still set.
  EXPECT_EQ(log, (std::vector<std::string>{"opening", "error", "opening", "error", "opening"}));
}

// Floods the log between one opening and one error, first with a single message of 200012 bytes
// and then with 1000 short ones, to check that LastError stays small and readable.
TEST_F(FakeEvents, LongAndManyMessagesAreBounded) {
  libvlc_instance_t *instance = panel->GetInstanceWrapper()->InstanceHandle;
  libvlc_event_t opening = Ev(libvlc_MediaPlayerOpening);
  libvlc_event_t error = Ev(libvlc_MediaPlayerEncounteredError);
  // A huge location quoted in a message, cut inside a character (the "\xC3\xA9"s).
  std::string huge = "cannot open ";
  for (int i = 0; i < 100000; ++i)
    huge += "\xC3\xA9";
  // All of it comes from one thread, so "oldest" and "newest" in the checks below have a definite
  // meaning.
  std::thread([&] {
    FakeApi::fake_raise_event(player, &opening);
    FakeApi::fake_log_emit(instance, LIBVLC_ERROR, "filesystem", huge.c_str());
    for (int i = 0; i < 1000; ++i)
      FakeApi::fake_log_emit(instance, LIBVLC_ERROR, "rist",
                             ("send failed " + std::to_string(i)).c_str());
    FakeApi::fake_raise_event(player, &error);
  }).join();
  Deliver();
  // The limit is 19200 bytes, far less than the huge message alone.
  EXPECT_LT(panel->LastError.size(), 32u * 600u);
  EXPECT_NE(panel->LastError.find("send failed 999"), std::string::npos) << "the newest stay";
  EXPECT_EQ(panel->LastError.find("filesystem"), std::string::npos) << "the oldest go";
  // Decoding replaces invalid bytes by a substitute character, so the text survives the way there
  // and back unchanged only if it was valid.
  EXPECT_EQ(QString::fromUtf8(panel->LastError.c_str()).toUtf8().toStdString(), panel->LastError)
      << "valid UTF-8";
}

// The log runs on libvlc's threads while the GUI thread reads it and events are raised.
TEST_F(FakeEvents, LoggingThreadsAndTheGuiThreadDoNotRace) {
  libvlc_instance_t *instance = panel->GetInstanceWrapper()->InstanceHandle;
  // Atomic, because the log handler runs on the four logging threads at once.
  std::atomic<int> handled{0};
  panel->GetInstanceWrapper()->SetLogHandler(
      [&](int, const std::string &, const std::string &) { ++handled; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each thread has events of its own, so the only things shared are the panel, the log record
      // and the handler, whose locking is under test.
      libvlc_event_t opening = Ev(libvlc_MediaPlayerOpening);
      libvlc_event_t error = Ev(libvlc_MediaPlayerEncounteredError);
      for (int i = 0; i < 200; ++i) {
        // With i from 0 to 199 each thread raises four openings, at 0, 50, 100 and 150, and four
        // errors, at 49, 99, 149 and 199.
        if (i % 50 == 0)
          FakeApi::fake_raise_event(player, &opening);
        FakeApi::fake_log_emit(instance, i % 2 ? LIBVLC_ERROR : LIBVLC_DEBUG, "t",
                               std::to_string(t).c_str());
        if (i % 50 == 49)
          FakeApi::fake_raise_event(player, &error);
      }
    });
  // The GUI thread reads the record and replaces the handler meanwhile. The messages are
  // delivered only after the join: Qt hands posted events over under a lock that TSan
  // cannot see, so delivering them now would show as races inside that hand-over.
  const auto &record = panel->GetInstanceWrapper()->LogRecord();
  for (int i = 0; i < 20; ++i) {
    // The new handler does the same as the old one, so the total stays checkable, and a moment
    // without a handler during the exchange would show as a missing count.
    panel->GetInstanceWrapper()->SetLogHandler(
        [&](int, const std::string &, const std::string &) { ++handled; });
    (void)record->ErrorsBetween(0, record->Mark());
  }
  for (std::thread &t : threads)
    t.join();
  Deliver();
  // Four threads with four errors each; none may be lost or merged.
  EXPECT_EQ(std::count(log.begin(), log.end(), "error"), 16);
  // Four threads with 200 messages each, half of them at debug level.
  EXPECT_EQ(handled.load(), 800) << "every message, debug ones too";
  // The handler refers to the local counter, so it has to be removed before the counter goes out
  // of scope.
  panel->GetInstanceWrapper()->SetLogHandler(nullptr);
}

// --- threads and order ----------------------------------------------------------------

TEST_F(FakeEvents, RawHookRunsOnTheRaisingThreadBeforeTheMessageIsHandled) {
  std::atomic<bool> hookRan{false};
  // Not atomic: it is written on the raising thread and read after the join, which orders the two.
  std::thread::id hookThread;
  std::atomic<bool> handledBeforeHook{false};
  panel->OnMediaPlayerEvent = [&](Orvane::libvlc_event_t_ptr e, void *data) {
    EXPECT_EQ(data, panel);
    EXPECT_EQ(e->type, libvlc_MediaPlayerPlaying);
    hookThread = std::this_thread::get_id();
    hookRan = true;
  };
  // Stores whether the hook was still missing when the published handler ran. The value starts as
  // false, so the check at the end fails only when the handler really came first.
  panel->OnMediaPlayerPlaying = [&](QObject *) { handledBeforeHook = !hookRan.load(); };
  libvlc_event_t ev = Ev(libvlc_MediaPlayerPlaying);
  std::thread::id raiser;
  std::thread t([&] {
    raiser = std::this_thread::get_id();
    // Calls the bridge's callback directly, with the panel as user data, in the place of libvlc.
    Orvane::TOrvanePlayer::PlayerEventCallback(&ev, panel);
  });
  t.join();
  EXPECT_TRUE(hookRan);
  EXPECT_EQ(hookThread, raiser);
  Deliver();
  EXPECT_FALSE(handledBeforeHook);
}

TEST_F(FakeEvents, TypeOutsideThePlayerRangeReachesOnlyTheRawHook) {
  std::atomic<int> hooks{0};
  panel->OnMediaPlayerEvent = [&](Orvane::libvlc_event_t_ptr, void *) { ++hooks; };
  std::thread t([&] {
    // The player's range here is 0x100 to 0x11D, so the first two types lie just outside its ends.
    // The other two belong to media lists and renderer discoverers.
    for (int type : {0x0FF, 0x11E, int(libvlc_MediaListItemAdded), int(libvlc_RendererDiscovererItemAdded)}) {
      libvlc_event_t ev = Ev(type);
      Orvane::TOrvanePlayer::PlayerEventCallback(&ev, panel);
    }
  });
  t.join();
  Deliver();
  // The hook sees each of the four types, while the empty log shows that no message for a
  // published handler came out of them.
  EXPECT_EQ(hooks.load(), 4);
  EXPECT_TRUE(log.empty());
}

TEST_F(FakeEvents, EventsRaisedDuringStopArriveInOrderAfterIt) {
  // Pause and stop have no effect on the held player, so Stop has to wait for its full limit,
  // which leaves time for events to be raised meanwhile.
  HoldPlaying(true);
  std::atomic<bool> done{false};
  std::thread raiser([&] {
    // Gives Stop time to begin. The 20 events at 5 ms apart take about another 100 ms, so the
    // raiser is normally done well within the 1000 ms wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 1; i <= 20; ++i) {
      libvlc_event_t ev = Time(libvlc_MediaPlayerTimeChanged, i * 1000);
      Orvane::TOrvanePlayer::PlayerEventCallback(&ev, panel);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    done = true;
  });
  QElapsedTimer t;
  t.start();
  panel->Stop(1000); // the fake keeps playing: the whole bounded wait
  const qint64 ms = t.elapsed();
  // Read before the join; afterwards it would be true in any case and say nothing about Stop.
  const bool raisedDuringStop = done.load();
  raiser.join();
  EXPECT_TRUE(raisedDuringStop);
  EXPECT_GE(ms, 1000);
  EXPECT_TRUE(log.empty()) << "nothing is delivered while the GUI thread sleeps in Stop";
  Deliver();
  std::vector<std::string> expected;
  for (int i = 1; i <= 20; ++i)
    expected.push_back("time " + std::to_string(i * 1000));
  EXPECT_EQ(log, expected);
  // Lets pause and stop take effect again before the panel is torn down.
  HoldPlaying(false);
}

TEST_F(FakeEvents, FourRaisingThreadsEachKeepTheirOrder) {
  constexpr int perThread = 400;
  std::vector<int64_t> times;
  // Runs on the GUI thread during Deliver, when the raisers have ended, so the vector needs no
  // lock.
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t t) { times.push_back(t); };
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([this, k] {
      for (int i = 0; i < perThread; ++i) {
        // The time carries its origin: 2000399 is event 399 of thread 2. The factor has to stay
        // above perThread, or the numbers of two threads would overlap.
        libvlc_event_t ev = Time(libvlc_MediaPlayerTimeChanged, k * 1000000LL + i);
        Orvane::TOrvanePlayer::PlayerEventCallback(&ev, panel);
      }
    });
  for (auto &t : threads)
    t.join();
  Deliver();
  // Checked first, because the loop below would not notice events missing at the end of a thread's
  // row.
  ASSERT_EQ(times.size(), 4u * perThread);
  // The next event number due from each thread. The threads may interleave freely, but within one
  // thread the numbers must rise by one; a lost, doubled or swapped event breaks the match.
  int next[4] = {0, 0, 0, 0};
  for (int64_t t : times) {
    const int k = static_cast<int>(t / 1000000);
    ASSERT_EQ(t % 1000000, next[k]) << "thread " << k;
    ++next[k];
  }
}

// --- calls from the raw hook and from other threads ----------------------------------

// Where the raw hook (or a caller of the panel) runs: on one of libvlc's threads, on the
// GUI thread inside a libvlc call (the fake raises on the calling thread, as libvlc does
// inside its stop and set_media), or on a thread of the program's own.
struct Caller {
  const char *name;
  // A plain function pointer, so the lambdas in the table may not capture anything and get what
  // they need as arguments.
  void (*call)(libvlc_media_player_t *player, TOrvanePlayer *panel, libvlc_event_t *ev);
  bool eventPosted; // the event went through the bridge and reaches its published handler
};

// The first two go through the bridge's callback, which runs the hook and posts a message. The
// third raises the hook alone, so no message for the event exists and its published handler stays
// silent.
const Caller Callers[] = {
    {"HookOnLibvlcsThread",
     [](libvlc_media_player_t *p, TOrvanePlayer *, libvlc_event_t *ev) {
       FakeApi::fake_raise_event_thread(p, ev);
     },
     true},
    {"HookOnTheGuiThreadInsideLibvlc",
     [](libvlc_media_player_t *p, TOrvanePlayer *, libvlc_event_t *ev) {
       FakeApi::fake_raise_event(p, ev);
     },
     true},
    {"ThreadOfTheProgramsOwn",
     [](libvlc_media_player_t *, TOrvanePlayer *panel, libvlc_event_t *ev) {
       // The hook's body, called outside any libvlc callback.
       std::thread t([&] { panel->OnMediaPlayerEvent.Raise(ev, panel); });
       // The GUI thread waits here until the hook has returned. A panel call in the hook that in
       // turn waited for the GUI thread would lock both up.
       t.join();
     },
     false},
};

class FakeCallers : public FakeEvents, public ::testing::WithParamInterface<Caller> {
protected:
  // Runs the hook in the way of the current table row; the hook has finished when this returns.
  void Call(libvlc_event_t *ev) { GetParam().call(player, panel, ev); }
};

/// The record's lines of these calls, in order.
std::vector<std::string> RecordOf(const std::vector<std::string> &names) {
  // The result follows the record, not the order of names. Names match as prefixes, so no name may
  // be the beginning of another, or a line would be taken twice.
  std::vector<std::string> out;
  for (const std::string &l : FakeApi::Lines())
    for (const std::string &n : names)
      if (l.rfind(n, 0) == 0)
        out.push_back(l);
  return out;
}

TEST_P(FakeCallers, ControlsRunLaterOnTheGuiThreadInOrderAndQueriesAnswerAtOnce) {
  Watchdog watchdog(10, GetParam().name);
  HoldPlaying(true);
  // The player is playing and seekable, so the "no" that the hook receives below cannot be
  // libvlc's real answer.
  FakeApi::fake_player_set_seekable(player, 1);
  // Written into the fake's own record, which puts the published handler in one sequence with the
  // libvlc calls.
  panel->OnMediaPlayerPlaying = [&](QObject *) { FakeApi::fake_record("published playing"); };
  std::atomic<int> state{-1};
  // Started as true, and state as -1, so that the expected answers show up only if the calls in
  // the hook really gave them.
  std::atomic<bool> seekable{true}, playing{true}, teletext{true};
  std::atomic<libvlc_media_player_t *> handle{nullptr};
  panel->OnMediaPlayerEvent = [&](Orvane::libvlc_event_t_ptr e, void *) {
    // Should the queued controls raise other events later, the hook ignores them and does not
    // queue a second round.
    if (e->type != libvlc_MediaPlayerPlaying)
      return;
    // The two seeks with a pause between them show that queued calls are neither merged nor
    // reordered.
    panel->SetTimeMs(1000);
    panel->Pause();
    panel->SetTimeMs(2000);
    panel->Stop(0);
    teletext = panel->ShowTeletext();
    panel->SetDeinterlaceFilter(Orvane::deON);
    state = panel->GetState();
    playing = panel->IsPlaying();
    handle = panel->GetPlayerHandle();
    seekable = panel->IsSeekable();
  };
  // Drops what the preparation above recorded, so the record starts with what the hook causes.
  FakeApi::Clear();
  libvlc_event_t ev = Ev(libvlc_MediaPlayerPlaying);
  Call(&ev);
  // Nothing reached libvlc where the hook ran.
  EXPECT_EQ(FakeApi::Log(), "");
  // The fake player is in the playing state, so this is the stand-by answer given where libvlc
  // must not be asked.
  EXPECT_EQ(state.load(), libvlc_NothingSpecial);
  EXPECT_FALSE(playing.load());
  EXPECT_FALSE(seekable.load());
  EXPECT_FALSE(teletext.load());
  EXPECT_EQ(handle.load(), player) << "the media player as it is";

  Deliver();
  // The six controls of the hook become seven libvlc calls, since Stop(0) makes two.
  const std::string mp = Ptr(player);
  // Stop pauses first; the fake's player keeps playing through both.
  std::vector<std::string> expected = {
      "libvlc_media_player_set_time " + mp + " 1000",   "libvlc_media_player_pause " + mp,
      "libvlc_media_player_set_time " + mp + " 2000",   "libvlc_media_player_pause " + mp,
      "libvlc_media_player_stop " + mp,                 "libvlc_toggle_teletext " + mp,
      "libvlc_video_set_deinterlace " + mp + " discard"};
  // The calls were queued before the event's own message.
  if (GetParam().eventPosted)
    expected.push_back("published playing");
  // Just the controls and the marker are compared; queries that the panel makes along the way are
  // left out.
  EXPECT_EQ(RecordOf({"libvlc_media_player_set_time", "libvlc_media_player_pause",
                      "libvlc_media_player_stop", "libvlc_toggle_teletext",
                      "libvlc_video_set_deinterlace", "published playing"}),
            expected);
  // The hook was told false because the switch had not happened yet; once its queued call has run,
  // teletext is on.
  EXPECT_TRUE(panel->ViewTeletext());
  // A query that could not be answered leaves a text behind that names the call. It is searched
  // for rather than compared as a whole.
  EXPECT_NE(panel->LastError.find("IsSeekable was called inside a libvlc callback or on another "
                                  "thread"),
            std::string::npos)
      << panel->LastError;
  HoldPlaying(false);
}

INSTANTIATE_TEST_SUITE_P(Callers, FakeCallers, ::testing::ValuesIn(Callers),
                         [](const ::testing::TestParamInfo<Caller> &i) { return std::string(i.param.name); });

TEST_F(FakeEvents, CallsQueuedByTheHookGoWithThePanelAndGiveBackWhatTheyHold) {
  // Set inside the hook and read once the raising call has returned, so it needs no atomic.
  libvlc_media_t *md = nullptr;
  std::atomic<bool> takenOver{false};
  panel->OnMediaPlayerEvent = [&](Orvane::libvlc_event_t_ptr, void *) {
    auto media = std::make_unique<Orvane::TOrvaneMedia>(panel->GetInstanceWrapper(),
                                                        u"http://example.invalid/q.ts");
    // Taken before the wrapper is moved away; afterwards the test has no other way to reach the
    // media.
    md = media->MediaHandle;
    Orvane::libvlc_media_retain(md); // to look at it afterwards
    // With the play below this makes two queued calls, one of which owns a media wrapper when the
    // panel goes.
    panel->Stop(1000);
    panel->PlayMedia(std::move(media), QString(), QString(), 1000);
    // A moved-from unique_ptr is null, so this tells whether the wrapper was taken although the
    // play itself was put off.
    takenOver = media == nullptr;
  };
  libvlc_event_t ev = Ev(libvlc_MediaPlayerPlaying);
  FakeApi::fake_raise_event_thread(player, &ev);
  EXPECT_TRUE(takenOver) << "the queued call took the media wrapper over";
  // One reference belongs to the wrapper inside the queued call and one to the test, from the
  // retain in the hook.
  ASSERT_EQ(FakeApi::fake_media_refcount(md), 2);
  FakeApi::Clear();
  window.reset(); // the queued calls are discarded with the panel
  // Destroying the panel must drop the queued play, not carry it out on a player that is going
  // away.
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_set_media").empty());
  EXPECT_EQ(FakeApi::fake_media_refcount(md), 1) << "the wrapper's reference went back";
  // The last reference, the one that the test took for itself.
  Orvane::libvlc_media_release(md);
}

// An exception from the raw hook must not unwind into libvlc (through its C frames it ends
// the program): the event still goes on, and the GUI thread learns of it.
TEST_F(FakeEvents, AnExceptionFromTheRawHookIsReportedOnTheGuiThread) {
  int errors = 0;
  // Takes the place of the logging handler, so log holds nothing but the time event while the
  // errors are counted here.
  panel->OnMediaPlayerEncounteredError = [&](QObject *) { ++errors; };
  struct Row {
    const char *name;
    // A function instead of a value, because the two rows throw different types: one derived from
    // std::exception, one a plain int.
    std::function<void()> thrower;
    const char *text;
  };
  const Row rows[] = {
      {"std::exception", [] { throw std::runtime_error("hook failed"); },
       "OnMediaPlayerEvent raised an exception: hook failed"},
      {"other", [] { throw 42; },
       "OnMediaPlayerEvent raised an exception: an exception that is not a std::exception"},
  };
  // Each row runs twice, once with the hook on another thread and once on the GUI thread inside
  // the raising call, which makes four rounds.
  for (const Row &row : rows)
    for (const FakeApi::TControl<void(libvlc_media_player_t *, libvlc_event_t *)> *raise :
         {&FakeApi::fake_raise_event_thread, &FakeApi::fake_raise_event}) {
      SCOPED_TRACE(row.name);
      log.clear();
      errors = 0;
      // Emptied in each round, so a text left by the round before cannot pass for a new report.
      panel->LastError.clear();
      panel->OnMediaPlayerEvent = [&](Orvane::libvlc_event_t_ptr, void *) { row.thrower(); };
      libvlc_event_t ev = Time(libvlc_MediaPlayerTimeChanged, 777);
      (*raise)(player, &ev);
      // This holds for the raise on the GUI thread as well: the report is queued there too and not
      // written from inside the callback.
      EXPECT_EQ(panel->LastError, "") << "written on the GUI thread";
      Deliver();
      EXPECT_EQ(panel->LastError, row.text);
      // The report comes as one error event, in addition to the event that was raised.
      EXPECT_EQ(errors, 1);
      EXPECT_EQ(log, std::vector<std::string>{"time 777"}) << "the event itself still arrives";
    }
}

// The hook may be assigned, cleared, saved and restored at any time, also by itself, while
// libvlc calls it from several threads (the race cases run under TSan; a handler freed
// while it runs shows under ASan).
TEST_F(FakeEvents, TheRawHookIsAssignedWhileLibvlcCallsIt) {
  panel->OnMediaPlayerTimeChanged = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  auto counting = [&calls](int id) {
    // The hook owns this number on the heap and reads it at each call. If the hook were destroyed
    // while it runs, that read would touch freed memory. The ids are never negative, so each
    // completed call counts.
    auto alive = std::make_shared<int>(id);
    return [&calls, alive](Orvane::libvlc_event_t_ptr, void *) {
      if (*alive >= 0)
        ++calls;
    };
  };
  // The raisers run until the writer stops, and the writer goes on until they have raised
  // while it assigned and a hook has run.
  std::atomic<long> raised{0};
  // Raises openings until told to stop, either through the fake's own dispatch or by calling the
  // bridge directly, so that both ways meet the changing hook.
  auto raiseLoop = [&](bool throughLibvlc) {
    while (!stop) {
      libvlc_event_t ev = Ev(libvlc_MediaPlayerOpening);
      if (throughLibvlc)
        FakeApi::fake_raise_event(player, &ev);
      else
        TOrvanePlayer::PlayerEventCallback(&ev, panel);
      ++raised;
    }
  };
  std::vector<std::thread> raisers;
  raisers.emplace_back(raiseLoop, true);
  raisers.emplace_back(raiseLoop, false);
  raisers.emplace_back(raiseLoop, false);
  // Only the raises made while it assigns count: on a loaded machine the raisers may have
  // raised thousands of times before the loop begins, and none while it runs.
  const long raisedBefore = raised.load();
  // Makes at least 3000 assignments and goes on until 3000 events were raised meanwhile and a hook
  // has run. The cap of 3000000 rounds ends the loop if the raisers get no time at all.
  for (int i = 0; i < 3000 || ((raised - raisedBefore < 3000 || calls == 0) && i < 3000000);
       ++i) {
    // The four steps repeat in turn: a new hook, save and restore, a hook that replaces itself,
    // and none. Each kind of change therefore meets the hook that the step before it left.
    switch (i % 4) {
    case 0: panel->OnMediaPlayerEvent = counting(i); break;
    case 1: {
      // The copy may be taken while the same hook runs on a raising thread, and it has to keep the
      // hook alive through the clearing that follows.
      Orvane::TNotifyPlayerEvent saved = panel->OnMediaPlayerEvent;
      panel->OnMediaPlayerEvent = nullptr;
      panel->OnMediaPlayerEvent = saved;
      break;
    }
    case 2:
      // A hook that replaces itself while it runs.
      panel->OnMediaPlayerEvent = [this, &calls, alive = std::make_shared<int>(i)](
                                      Orvane::libvlc_event_t_ptr, void *) {
        // Replaces the hook from inside its own call. The panel then no longer holds the running
        // function, so whoever called it must keep it alive until it returns.
        panel->OnMediaPlayerEvent = [&calls, alive](Orvane::libvlc_event_t_ptr, void *) {
          calls += *alive >= 0 ? 1 : 0;
        };
        // Read on purpose after the replacement: it is valid only if the captures of the running
        // hook still exist.
        calls += *alive >= 0 ? 1 : 0;
      };
      break;
    default: panel->OnMediaPlayerEvent = nullptr; break;
    }
  }
  // Has to come before the joins, because the raisers loop until they see it.
  stop = true;
  for (auto &t : raisers)
    t.join();
  // Delivered only now: Qt's queue hands the messages over under a lock that TSan cannot
  // see, so delivering while they are posted would show as races inside Qt.
  Deliver();
  EXPECT_GT(calls.load(), 0);
  // No exception from a hook was reported during all the changes.
  EXPECT_EQ(panel->LastError, "");
}

// --- messages posted by other code ----------------------------------------------------

TEST_F(FakeEvents, RendererItemMessagesPostedByOtherCodeReachTheirHandlers) {
  // A made-up address. It is carried and printed but not dereferenced, so no real renderer item is
  // needed.
  auto *item = reinterpret_cast<libvlc_renderer_item_t *>(std::uintptr_t{0x1234});
  // Qt takes ownership of a posted event, so the test does not delete it. The item travels as an
  // integer in the last argument.
  QCoreApplication::postEvent(panel, new TOrvanePlayerMessage(0x902, 0, reinterpret_cast<intptr_t>(item)));
  QCoreApplication::postEvent(panel, new TOrvanePlayerMessage(0x903, 0, reinterpret_cast<intptr_t>(item)));
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"rendereradded " + Ptr(item),
                                           "rendererdeleted " + Ptr(item)}));
  // The mapping from message number to Qt event type has to be stable between calls and must keep
  // different numbers apart.
  EXPECT_EQ(TOrvanePlayer::MessageEventType(0x902), TOrvanePlayer::MessageEventType(0x902));
  EXPECT_NE(TOrvanePlayer::MessageEventType(0x500), TOrvanePlayer::MessageEventType(0x501));
}

// --- attaching and detaching ----------------------------------------------------------

class FakeAttach : public PanelFixture {
protected:
  // Leaves the media player uncreated, so that a test can record the first attaching itself or
  // turn events off before it.
  void SetUp() override { MakePanel(); }
};

// Detaching runs against the attach order: 0x11D goes first and 0x100 last.
std::vector<unsigned> Reversed(std::vector<unsigned> v) { return {v.rbegin(), v.rend()}; }

// The first list comes in by value, so it can be extended and returned without touching the
// caller's.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(FakeAttach, OrdersOfAttachAndDetachOverThePanelsLife) {
  // Cleared before the first GetPlayerHandle, which creates the player and attaches the events.
  FakeApi::Clear();
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  libvlc_event_manager_t *em = panel->PlayerEventManager;
  ASSERT_NE(em, nullptr);
  EXPECT_EQ(AttachDetachRecord(), Lines("libvlc_event_attach", em, AttachOrder));

  // Every later call detaches everything and attaches again.
  FakeApi::Clear();
  panel->GetPlayerHandle();
  EXPECT_EQ(AttachDetachRecord(), Concat(Lines("libvlc_event_detach", em, Reversed(AttachOrder)),
                                         Lines("libvlc_event_attach", em, AttachOrder)));

  // Destruction: the events go before the media player is stopped and released.
  void *mp = panel->PlayerHandle;
  // Starts playback past the panel, so that its destruction finds a playing media player to stop.
  Orvane::libvlc_media_player_play(panel->PlayerHandle);
  FakeApi::Clear();
  window.reset();
  EXPECT_EQ(AttachDetachRecord(), Lines("libvlc_event_detach", em, Reversed(AttachOrder)));
  const std::vector<std::string> lines = FakeApi::Lines();
  // Gives the position of the first line that matches completely, or -1 if there is none.
  auto at = [&](const std::string &line) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line)
        return static_cast<int>(i);
    return -1;
  };
  char lastDetach[96];
  // 0x100 is the last type to be detached, so when this line precedes another call, the whole
  // detaching does.
  std::snprintf(lastDetach, sizeof lastDetach, "libvlc_event_detach %p 0x100", static_cast<void *>(em));
  const int detached = at(lastDetach);
  const int paused = at("libvlc_media_player_pause " + Ptr(mp));
  const int stopped = at("libvlc_media_player_stop " + Ptr(mp));
  const int released = at("libvlc_media_player_release " + Ptr(mp));
  // Rules out -1, which would pass the next comparison without any detaching. With the start at 0
  // or above, the rising chain below also fails if one of the later lines is missing.
  ASSERT_GE(detached, 0);
  EXPECT_LT(detached, paused);
  EXPECT_LT(paused, stopped) << "stopped, although the fake's pause took effect at once";
  EXPECT_LT(stopped, released);
  int instanceReleased = -1;
  // Keeps the last match. The blank in the prefix limits it to libvlc_release itself, and a
  // missing line leaves -1, which fails the comparison after the loop.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("libvlc_release ", 0) == 0)
      instanceReleased = static_cast<int>(i);
  EXPECT_LT(released, instanceReleased) << "the media player goes before its instance";
}

TEST_F(FakeAttach, WithoutUseEventsNothingIsAttachedOrDetached) {
  // Has to be set before the first GetPlayerHandle; what is already attached stays attached when
  // it is turned off later.
  panel->SetUseEvents(false);
  std::atomic<int> hooks{0};
  panel->OnMediaPlayerEvent = [&](Orvane::libvlc_event_t_ptr, void *) { ++hooks; };
  int handled = 0;
  panel->OnMediaPlayerPlaying = [&](QObject *) { ++handled; };
  FakeApi::Clear();
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  // The second call takes the path that would otherwise detach and attach again, and it has to
  // stay silent too.
  panel->GetPlayerHandle();
  EXPECT_TRUE(AttachDetachRecord().empty());
  EXPECT_EQ(panel->PlayerEventManager, nullptr);
  libvlc_event_t ev = Ev(libvlc_MediaPlayerPlaying);
  // Nobody is attached to the player, so raising the event must reach neither the raw hook nor the
  // published handler.
  FakeApi::fake_raise_event_thread(panel->PlayerHandle, &ev);
  Deliver();
  EXPECT_EQ(hooks.load(), 0);
  EXPECT_EQ(handled, 0);
}

TEST_F(FakeAttach, AttachmentsOfEarlierCallsStayWhenUseEventsIsTurnedOff) {
  // Attaches the events while they are still enabled, so there is something that turning them off
  // could disturb.
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  panel->SetUseEvents(false);
  FakeApi::Clear();
  panel->GetPlayerHandle();
  // With events off, GetPlayerHandle skips the detaching as well as the attaching, so the earlier
  // attachments and their event manager remain in place.
  EXPECT_TRUE(AttachDetachRecord().empty());
  EXPECT_NE(panel->PlayerEventManager, nullptr);
}

} // namespace
