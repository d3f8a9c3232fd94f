// The media list against the recording fake libvlc: set-up and events in order, the list
// lock around every list call, the operations without a player, the stops and their waits,
// a new Player assignment, and items that cannot be opened. Built twice: against a 3.0
// fake and against a 4.0.0 fake (asynchronous stops).
#define ORVANE_FAKE_TEST_SIDE
#include "FakeControl.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "medialist/MediaListTestSupport.h"

using namespace MediaListTest;
using Orvane::TOrvaneMediaList;
using Orvane::TOrvanePlayer;

namespace {

bool IsVersion4() { return Orvane::LibVlcVersion >= Orvane::LIBVLC_V4_0_0; }

void LoadFake() {
  Orvane::LoadLibVlcDefault();
  ASSERT_EQ(Orvane::LibVlcLastError, "");
  ASSERT_TRUE(FakeApi::fake_log.Present()) << "not the fake libvlc";
}

// Lines of the record that begin with one of the names, in order.
std::vector<std::string> CallsOf(const std::vector<std::string> &names) {
  std::vector<std::string> out;
  for (const std::string &l : FakeApi::Lines())
    for (const std::string &n : names)
      if (l == n || l.rfind(n + " ", 0) == 0) {
        out.push_back(l);
        break;
      }
  return out;
}

size_t CountOf(const std::string &line) {
  const auto lines = FakeApi::Lines();
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// One item event as a handler saw it.
struct ItemEvent {
  std::string name;
  QString mrl;
  void *item;
  int32_t index;
};

// Records every list event of a list.
struct EventLog {
  std::vector<ItemEvent> events;
  std::atomic<int> played{0};
  std::atomic<int> stopped{0};
  void Attach(TOrvaneMediaList &list) {
    auto rec = [this](const char *name) {
      return [this, name](QObject *, const QString &mrl, void *item, int32_t index) {
        events.push_back({name, mrl, item, index});
      };
    };
    list.OnWillAddItem = rec("WillAdd");
    list.OnItemAdded = rec("Added");
    list.OnWillDeleteItem = rec("WillDelete");
    list.OnItemDeleted = rec("Deleted");
    list.OnNextItemSet = rec("Next");
    list.OnPlayed = [this](QObject *) { ++played; };
    list.OnStopped = [this](QObject *) { ++stopped; };
  }
  std::vector<ItemEvent> Named(const std::string &name) const {
    std::vector<ItemEvent> out;
    for (const ItemEvent &e : events)
      if (e.name == name)
        out.push_back(e);
    return out;
  }
};

class MediaListFake : public PanelFixture {
protected:
  void SetUp() override {
    LoadFake();
    MakePanel(QRect(0, 0, 320, 240), QRect(0, 0, 320, 240));
  }
  void TearDown() override {
    // libvlc 4's stop completes later, on its own; the fake's never does, and the list's
    // destructor would wait its full limit for it.
    if (IsVersion4() && panel->PlayerHandle)
      FakeApi::fake_player_set_state(panel->PlayerHandle, libvlc_Stopped);
    // The list before the player, as a form frees them.
    list.reset();
    PanelFixture::TearDown();
  }
  // A list bound to the player with the given locations.
  void MakeList(const std::vector<const char *> &locations) {
    list = std::make_unique<TOrvaneMediaList>();
    log.Attach(*list);
    list->SetPlayer(panel);
    for (const char *l : locations)
      list->Add(QString::fromUtf8(l));
  }
  libvlc_media_player_t *MediaPlayer() { return panel->PlayerHandle; }

  std::unique_ptr<TOrvaneMediaList> list;
  EventLog log;
};

} // namespace

TEST_F(MediaListFake, WithoutPlayerEveryOperationDoesNothing) {
  libvlc_media_t *foreign =
      Orvane::libvlc_media_new_location(panel->GetInstanceWrapper()->GetInstanceHandle(), "x://y");
  for (bool designMode : {false, true}) {
    SCOPED_TRACE(designMode ? "design mode, player assigned" : "no player");
    TOrvaneMediaList bare(nullptr, designMode);
    FakeApi::Clear();
    if (designMode) {
      bare.SetPlayer(panel);
      EXPECT_EQ(bare.Player(), panel);
    }
    bare.Add(QStringLiteral("http://example.org/a.ts"));
    bare.Play();
    bare.PlayItem(foreign);
    bare.Pause();
    bare.Stop(0);
    bare.Stop(1000);
    bare.Next();
    bare.Prev();
    bare.Delete(0);
    bare.Clear();
    bare.SetPlayModeDefault();
    bare.SetPlayModeLoop();
    bare.SetPlayModeRepeat();
    EXPECT_EQ(bare.Count(), 0);
    EXPECT_EQ(bare.IndexOf(foreign), -1);
    EXPECT_EQ(bare.MediaListHandle, nullptr);
    EXPECT_EQ(bare.ListPlayerHandle, nullptr);
    EXPECT_EQ(FakeApi::Log(), "") << "no libvlc call at all";
  }
  Orvane::libvlc_media_release(foreign);
}

TEST_F(MediaListFake, SetUpAttachesAndTheDestructorDetachesInOrder) {
  FakeApi::Clear();
  MakeList({});
  const std::string lp = Ptr(list->ListPlayerHandle), ml = Ptr(list->MediaListHandle);
  const std::string mlEvents = Ptr(list->MediaListEventManager);
  const std::string lpEvents = Ptr(list->ListPlayerEventManager);
  ASSERT_NE(list->MediaListHandle, nullptr);
  ASSERT_NE(list->ListPlayerHandle, nullptr);
  const std::vector<std::string> setUp = {
      "libvlc_media_list_player_set_media_list " + lp + " " + ml,
      "libvlc_event_attach " + mlEvents + " 0x200", "libvlc_event_attach " + mlEvents + " 0x201",
      "libvlc_event_attach " + mlEvents + " 0x202", "libvlc_event_attach " + mlEvents + " 0x203",
      "libvlc_event_attach " + lpEvents + " 0x400", "libvlc_event_attach " + lpEvents + " 0x402",
      "libvlc_event_attach " + lpEvents + " 0x401"};
  EXPECT_EQ(CallsOf({"libvlc_media_list_player_set_media_list", "libvlc_event_attach"}), setUp);

  FakeApi::Clear();
  list.reset();
  const std::string stop =
      IsVersion4() ? "libvlc_media_list_player_stop_async " : "libvlc_media_list_player_stop ";
  const std::vector<std::string> tearDown = {
      "libvlc_event_detach " + lpEvents + " 0x401", "libvlc_event_detach " + lpEvents + " 0x402",
      "libvlc_event_detach " + lpEvents + " 0x400", "libvlc_event_detach " + mlEvents + " 0x203",
      "libvlc_event_detach " + mlEvents + " 0x202", "libvlc_event_detach " + mlEvents + " 0x201",
      "libvlc_event_detach " + mlEvents + " 0x200", stop + lp,
      // The list player gives its reference back, then the list goes with the last one.
      "libvlc_media_list_player_release " + lp, "libvlc_media_list_release " + ml + " refs=1",
      "libvlc_media_list_release " + ml + " refs=0"};
  EXPECT_EQ(CallsOf({"libvlc_event_detach", "libvlc_media_list_player_stop",
                     "libvlc_media_list_player_stop_async", "libvlc_media_list_player_release",
                     "libvlc_media_list_release"}),
            tearDown);
}

TEST_F(MediaListFake, ItemEventsAndTheListLock) {
  MakeList({});
  FakeApi::Clear();
  list->Add(QStringLiteral("http://example.org/a.ts"));
  list->Add(QStringLiteral("http://example.org/b.ts"));
  list->Add(QStringLiteral("http://example.org/c.ts"));
  ASSERT_EQ(list->Count(), 3);
  const auto added = log.Named("Added");
  ASSERT_EQ(added.size(), 3u);
  ASSERT_EQ(log.Named("WillAdd").size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(added[i].index, i);
    EXPECT_EQ(added[i].mrl, QStringLiteral("http://example.org/") + QChar('a' + i) +
                                QStringLiteral(".ts"));
    EXPECT_EQ(list->IndexOf(static_cast<libvlc_media_t *>(added[i].item)), i);
  }
  // A media of the same instance that is not an item.
  libvlc_media_t *foreign =
      Orvane::libvlc_media_new_location(panel->GetInstanceWrapper()->GetInstanceHandle(), "x://y");
  EXPECT_EQ(list->IndexOf(foreign), -1);
  Orvane::libvlc_media_release(foreign);

  log.events.clear();
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  const auto willDelete = log.Named("WillDelete"), deleted = log.Named("Deleted");
  ASSERT_EQ(willDelete.size(), 3u);
  ASSERT_EQ(deleted.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(willDelete[i].index, 0);
    EXPECT_EQ(deleted[i].index, 0);
    EXPECT_EQ(deleted[i].mrl, added[i].mrl);
  }
  // Every list call ran with the lock held by the caller.
  for (const std::string &l : FakeApi::Lines())
    EXPECT_EQ(l.find("not-locked"), std::string::npos) << l;
}

TEST_F(MediaListFake, AnEmptyHandlerDoesNotQueryTheLocation) {
  list = std::make_unique<TOrvaneMediaList>();
  list->SetPlayer(panel);
  FakeApi::Clear();
  list->Add(QStringLiteral("http://example.org/a.ts"));
  list->Delete(0);
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_get_mrl").empty());
  EXPECT_EQ(FakeApi::Calls("libvlc_media_list_add_media").size(), 1u);
  // The media carries the player's deinterlace settings (off, "discard").
  const auto options = FakeApi::Calls("libvlc_media_add_option");
  ASSERT_EQ(options.size(), 2u);
  EXPECT_NE(options[0].find(" deinterlace=0"), std::string::npos) << options[0];
  EXPECT_NE(options[1].find(" deinterlace-mode=discard"), std::string::npos) << options[1];
}

TEST_F(MediaListFake, TheFirstAddAfterAFailedSetUpSetsTheListUp) {
  FakeApi::fake_set_new_fails(1);
  list = std::make_unique<TOrvaneMediaList>();
  log.Attach(*list);
  list->SetPlayer(panel);
  FakeApi::fake_set_new_fails(0);
  EXPECT_EQ(list->MediaListHandle, nullptr);
  EXPECT_EQ(list->Count(), 0);
  list->Add(QStringLiteral("http://example.org/a.ts"));
  EXPECT_NE(list->MediaListHandle, nullptr);
  EXPECT_NE(list->ListPlayerHandle, nullptr);
  EXPECT_EQ(list->Count(), 1);
  ASSERT_EQ(log.Named("Added").size(), 1u);
  EXPECT_EQ(log.Named("Added")[0].index, 0);
}

TEST_F(MediaListFake, AddWithoutALibvlcMediaAddsNothing) {
  MakeList({"http://example.org/a.ts"});
  // The instance goes away under the wrapper and cannot be made again: the media wrapper
  // gets no libvlc media.
  Orvane::TOrvane *wrapper = panel->GetInstanceWrapper();
  FakeApi::fake_set_new_fails(1);
  libvlc_instance_t *instance = wrapper->InstanceHandle.release();
  FakeApi::Clear();
  list->Add(QStringLiteral("http://example.org/b.ts"));
  wrapper->InstanceHandle.reset(instance);
  FakeApi::fake_set_new_fails(0);
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_list_add_media").empty());
  EXPECT_EQ(list->Count(), 1);
}

TEST_F(MediaListFake, PlayHandsThePlayerOverAndBindsTheWindowFirst) {
  MakeList({"http://example.org/a.ts", "http://example.org/b.ts"});
  for (auto step : {&TOrvaneMediaList::Play, &TOrvaneMediaList::Next, &TOrvaneMediaList::Prev}) {
    FakeApi::Clear();
    (list.get()->*step)();
    const std::string lp = Ptr(list->ListPlayerHandle);
    const auto calls = CallsOf({"libvlc_media_list_player_set_media_player",
                                "libvlc_media_player_set_xwindow", "libvlc_media_list_player_play",
                                "libvlc_media_list_player_next",
                                "libvlc_media_list_player_previous"});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "libvlc_media_list_player_set_media_player " + lp + " " +
                            Ptr(MediaPlayer()));
    EXPECT_EQ(calls[1].rfind("libvlc_media_player_set_xwindow " + Ptr(MediaPlayer()), 0), 0u);
  }
  // Play, Next and Prev: items 0, 1 and 0, each reported with its index.
  const auto next = log.Named("Next");
  ASSERT_EQ(next.size(), 3u);
  EXPECT_EQ(next[0].index, 0);
  EXPECT_EQ(next[1].index, 1);
  EXPECT_EQ(next[2].index, 0);
  EXPECT_EQ(next[1].mrl, QStringLiteral("http://example.org/b.ts"));

  // PlayItem plays the given item; the fake's media player now holds it.
  list->PlayItem(static_cast<libvlc_media_t *>(log.Named("Added")[1].item));
  EXPECT_EQ(FakeApi::fake_player_media(MediaPlayer()), log.Named("Added")[1].item);
}

TEST_F(MediaListFake, NextItemSetFromAnotherThreadLooksTheIndexUp) {
  MakeList({"http://example.org/a.ts", "http://example.org/b.ts"});
  list->Play();
  std::atomic<bool> otherThread{false};
  std::atomic<int32_t> index{-2};
  const std::thread::id gui = std::this_thread::get_id();
  list->OnNextItemSet = [&](QObject *, const QString &, void *, int32_t i) {
    otherThread = std::this_thread::get_id() != gui;
    index = i;
  };
  FakeApi::fake_list_player_advance_thread(list->ListPlayerHandle);
  EXPECT_TRUE(otherThread.load());
  EXPECT_EQ(index.load(), 1);
  for (const std::string &l : FakeApi::Lines())
    EXPECT_EQ(l.find("not-locked"), std::string::npos) << l;
}

TEST_F(MediaListFake, PauseNeverResumes) {
  MakeList({"http://example.org/a.ts"});
  list->Play();
  auto state = [&] { return Orvane::libvlc_media_player_get_state(MediaPlayer()); };
  ASSERT_EQ(state(), libvlc_Playing);
  FakeApi::Clear();
  list->Pause();
  EXPECT_EQ(state(), libvlc_Paused);
  list->Pause();
  EXPECT_EQ(state(), libvlc_Paused);
  EXPECT_EQ(FakeApi::Calls("libvlc_media_list_player_pause").size(), 1u);
}

TEST_F(MediaListFake, StopOnAListThatIsNotPlayingCallsNoStop) {
  MakeList({"http://example.org/a.ts"});
  FakeApi::Clear();
  QElapsedTimer t;
  t.start();
  list->Stop(1000);
  EXPECT_LT(t.elapsed(), 500);
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_list_player_stop").empty());
  EXPECT_EQ(log.stopped.load(), 0);
}

// A list player that goes on playing through the stop request, until (optionally) another
// thread ends it.
struct StopCase {
  const char *name;
  uint32_t timeOut;
  int stopsAfterMs; // -1: never
  int minMs, maxMs;
};

class MediaListFakeStop : public MediaListFake, public ::testing::WithParamInterface<StopCase> {};

TEST_P(MediaListFakeStop, WaitsAsLongAsTheTimeOutSays) {
  const StopCase c = GetParam();
  MakeList({"http://example.org/a.ts"});
  list->Play();
  libvlc_media_player_t *mp = MediaPlayer();
  FakeApi::fake_player_hold_state(mp, 1);
  std::thread ender;
  if (c.stopsAfterMs >= 0)
    ender = std::thread([=] {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.stopsAfterMs));
      FakeApi::fake_player_set_state(mp, libvlc_Stopped);
    });
  FakeApi::Clear();
  QElapsedTimer t;
  t.start();
  list->Stop(c.timeOut);
  const qint64 elapsed = t.elapsed();
  if (ender.joinable())
    ender.join();
  EXPECT_GE(elapsed, c.minMs);
  EXPECT_LE(elapsed, c.maxMs);
  // The stop that the loaded version has, requested once.
  EXPECT_EQ(FakeApi::Calls(IsVersion4() ? "libvlc_media_list_player_stop_async"
                                        : "libvlc_media_list_player_stop")
                .size(),
            1u);
  if (IsVersion4()) {
    EXPECT_TRUE(FakeApi::Calls("libvlc_media_list_player_stop").empty());
  }
  FakeApi::fake_player_set_state(mp, libvlc_Stopped);
  FakeApi::fake_player_hold_state(mp, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaListFakeStop,
    ::testing::Values(StopCase{"gives_up_after_1050_ms", 1000, -1, 1000, 1400},
                      StopCase{"no_limit_waits_until_stopped", 0, 600, 600, 1500}),
    [](const ::testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

TEST_F(MediaListFake, TheDestructorsWaitIsBounded) {
  MakeList({"http://example.org/a.ts"});
  list->Play();
  libvlc_media_player_t *mp = MediaPlayer();
  FakeApi::fake_player_hold_state(mp, 1);
  QElapsedTimer t;
  t.start();
  list.reset();
  EXPECT_LT(t.elapsed(), 4500);
  EXPECT_GE(t.elapsed(), 3000);
  FakeApi::fake_player_hold_state(mp, 0);
}

TEST_F(MediaListFake, ANewPlayerReleasesTheOldPairAndAnEmptyOneSetsNothingUp) {
  const int lists0 = FakeApi::fake_media_list_live_count(),
            listPlayers0 = FakeApi::fake_list_player_live_count();
  MakeList({"http://example.org/a.ts", "http://example.org/b.ts"});
  list->Play();
  libvlc_media_list_t *oldList = list->MediaListHandle;
  libvlc_media_list_player_t *oldListPlayer = list->ListPlayerHandle;

  // The same player again keeps the pair and its items.
  list->SetPlayer(panel);
  EXPECT_EQ(list->MediaListHandle, oldList);
  EXPECT_EQ(list->Count(), 2);

  if (IsVersion4()) {
    // libvlc 4's stop completes later, on its own; the fake's never does.
    FakeApi::fake_player_set_state(MediaPlayer(), libvlc_Stopped);
  }
  TOrvanePlayer other;
  log.events.clear();
  FakeApi::Clear();
  list->SetPlayer(&other);
  const std::string stop =
      IsVersion4() ? "libvlc_media_list_player_stop_async " : "libvlc_media_list_player_stop ";
  EXPECT_EQ(CountOf(stop + Ptr(oldListPlayer)), 1u);
  EXPECT_EQ(log.Named("Deleted").size(), 2u) << "the items go with their events";
  EXPECT_EQ(log.stopped.load() > 0, !IsVersion4());
  EXPECT_EQ(FakeApi::fake_media_list_live_count(), lists0 + 1);
  EXPECT_EQ(FakeApi::fake_list_player_live_count(), listPlayers0 + 1);
  EXPECT_NE(list->ListPlayerHandle, nullptr);
  EXPECT_EQ(list->Player(), &other);
  EXPECT_EQ(list->Count(), 0);
  list->Add(QStringLiteral("http://example.org/c.ts"));
  EXPECT_EQ(list->Count(), 1);

  FakeApi::Clear();
  list->SetPlayer(nullptr);
  EXPECT_EQ(list->Player(), nullptr);
  EXPECT_EQ(list->MediaListHandle, nullptr);
  EXPECT_EQ(list->ListPlayerHandle, nullptr);
  EXPECT_EQ(FakeApi::fake_media_list_live_count(), lists0);
  EXPECT_EQ(FakeApi::fake_list_player_live_count(), listPlayers0);
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_list_new").empty());
  list->Add(QStringLiteral("http://example.org/d.ts"));
  list->Play();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_list_player_play").empty());
}

// An item that cannot be opened: before libvlc 4.0.0 the list moves on by itself, after
// the player's error, on the GUI thread.
struct SkipCase {
  const char *name;
  int mode; // 0 default, 1 loop, 2 repeat
  bool mediaOfTheList;
  bool moves;
};

class MediaListFakeSkip : public MediaListFake, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(MediaListFakeSkip, AnItemThatFailsMovesTheListOn) {
  const SkipCase c = GetParam();
  MakeList({"http://example.org/a.ts", "http://example.org/b.ts"});
  if (c.mode == 1)
    list->SetPlayModeLoop();
  list->Play();
  if (c.mode == 2)
    list->SetPlayModeRepeat();
  libvlc_media_player_t *mp = MediaPlayer();
  libvlc_media_t *foreign = nullptr;
  if (!c.mediaOfTheList) {
    // Something the panel plays by itself.
    foreign = Orvane::libvlc_media_new_location(panel->GetInstanceWrapper()->GetInstanceHandle(),
                                                "x://y");
    Orvane::libvlc_media_player_set_media(mp, foreign);
  }
  FakeApi::fake_player_set_state(mp, libvlc_Error);
  FakeApi::Clear();
  libvlc_event_t ev{};
  ev.type = libvlc_MediaPlayerEncounteredError;
  FakeApi::fake_raise_event_thread(mp, &ev);
  Settle(200);
  const bool expected = c.moves && !IsVersion4();
  EXPECT_EQ(FakeApi::Calls("libvlc_media_list_player_next").size(), expected ? 1u : 0u);
  if (expected) {
    ASSERT_GE(log.Named("Next").size(), 2u);
    EXPECT_EQ(log.Named("Next").back().index, 1);
  }
  if (foreign)
    Orvane::libvlc_media_release(foreign);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaListFakeSkip,
    ::testing::Values(SkipCase{"default_mode_moves_on", 0, true, true},
                      SkipCase{"loop_mode_moves_on", 1, true, true},
                      SkipCase{"repeat_mode_stays", 2, true, false},
                      SkipCase{"media_not_of_the_list_stays", 0, false, false}),
    [](const ::testing::TestParamInfo<SkipCase> &info) { return std::string(info.param.name); });

TEST_F(MediaListFake, WhenEveryItemFailsTheListGivesUpAfterOneRound) {
  if (IsVersion4())
    GTEST_SKIP() << "libvlc 4.0.0's list player decides by itself";
  MakeList({"http://example.org/a.ts", "http://example.org/b.ts"});
  list->SetPlayModeLoop();
  list->Play();
  libvlc_media_player_t *mp = MediaPlayer();
  FakeApi::Clear();
  for (int i = 0; i < 5; ++i) {
    FakeApi::fake_player_set_state(mp, libvlc_Error);
    libvlc_event_t ev{};
    ev.type = libvlc_MediaPlayerEncounteredError;
    FakeApi::fake_raise_event_thread(mp, &ev);
    Settle(50);
  }
  EXPECT_EQ(FakeApi::Calls("libvlc_media_list_player_next").size(), 2u);
}

// --- calls and exceptions from the handlers ---------------------------------------------

// The list player raises its events with its own lock held, on the GUI thread inside Next or
// on libvlc's thread at the end of an item. From there Count and IndexOf answer at once, and
// the list's and the player's other operations run later on the GUI thread, in order.
TEST_F(MediaListFake, ListPlayerHandlersCallTheListAndThePlayer) {
  Watchdog watchdog(10, "list player handlers calling the list");
  MakeList({"http://example.org/a.ts", "http://example.org/b.ts", "http://example.org/c.ts"});
  list->SetPlayModeLoop();
  list->Play();
  struct Seen {
    int32_t index, indexOf, count;
  };
  std::vector<Seen> seen; // guarded by the list player's lock, which raises one event at a time
  std::atomic<int> moves{0};
  list->OnNextItemSet = [&](QObject *, const QString &, void *item, int32_t index) {
    seen.push_back({index, list->IndexOf(static_cast<libvlc_media_t *>(item)), list->Count()});
    if (moves-- > 0) {
      list->Next();
      panel->Pause();
    }
  };
  for (bool onLibvlcsThread : {false, true}) {
    SCOPED_TRACE(onLibvlcsThread ? "on libvlc's thread" : "on the GUI thread inside Next");
    seen.clear();
    moves = 1;
    FakeApi::Clear();
    if (onLibvlcsThread)
      FakeApi::fake_list_player_advance_thread(list->ListPlayerHandle);
    else
      list->Next();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].indexOf, seen[0].index);
    EXPECT_EQ(seen[0].count, 3);
    // One move so far; the handler's Next and Pause wait for the GUI thread's event loop.
    EXPECT_EQ(FakeApi::Calls("libvlc_media_list_player_next").size(), onLibvlcsThread ? 0u : 1u);
    EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_pause").empty());
    Deliver();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].index, (seen[0].index + 1) % 3);
    EXPECT_EQ(FakeApi::Calls("libvlc_media_player_pause").size(), 1u);
    const auto lines = CallsOf({"libvlc_media_list_player_next", "libvlc_media_player_pause"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("libvlc_media_player_pause", 0), 0u) << "in the order called";
    FakeApi::fake_player_set_state(MediaPlayer(), libvlc_Playing);
  }
}

// What a handler throws must not unwind into libvlc: from the list player's events it is
// reported in LastError; from the item events it leaves the Add or Delete that raised them,
// once the item is in (or out) and the lock given back.
TEST_F(MediaListFake, ExceptionsFromTheHandlers) {
  Watchdog watchdog(10, "handlers that throw");
  MakeList({"http://example.org/a.ts", "http://example.org/b.ts"});
  list->Play();
  list->OnNextItemSet = [](QObject *, const QString &, void *, int32_t) {
    throw std::runtime_error("next failed");
  };
  list->OnPlayed = [](QObject *) { throw 7; };
  FakeApi::fake_list_player_advance_thread(list->ListPlayerHandle);
  EXPECT_EQ(list->LastError, "") << "written on the GUI thread";
  Deliver();
  EXPECT_EQ(list->LastError, "OnNextItemSet raised an exception: next failed");
  list->Next(); // past the end: Played, on the GUI thread inside libvlc's call
  Deliver();
  EXPECT_EQ(list->LastError,
            "OnPlayed raised an exception: an exception that is not a std::exception");

  list->OnItemAdded = [](QObject *, const QString &, void *, int32_t) {
    throw std::runtime_error("added failed");
  };
  FakeApi::Clear();
  EXPECT_THROW(list->Add(QStringLiteral("http://example.org/c.ts")), std::runtime_error);
  const std::string ml = Ptr(list->MediaListHandle);
  EXPECT_EQ(CallsOf({"libvlc_media_list_add_media", "libvlc_media_list_unlock"}).back(),
            "libvlc_media_list_unlock " + ml);
  EXPECT_EQ(list->Count(), 3);
  list->OnWillDeleteItem = [](QObject *, const QString &, void *, int32_t) {
    throw std::runtime_error("will delete failed");
  };
  EXPECT_THROW(list->Clear(), std::runtime_error);
  EXPECT_EQ(list->Count(), 2) << "the first item went; Clear ended with the exception";
  for (const std::string &l : FakeApi::Lines())
    EXPECT_EQ(l.find("not-locked"), std::string::npos) << l;
}

// The list player's handlers and the list's player reference may be assigned at any time
// while libvlc raises the events on its thread (the race cases run under TSan).
TEST_F(MediaListFake, HandlersAndPlayerAreAssignedWhileLibvlcRaises) {
  MakeList({"http://example.org/a.ts", "http://example.org/b.ts"});
  list->SetPlayModeLoop();
  list->Play();
  std::atomic<int> calls{0};
  std::atomic<bool> sawPlayer{true};
  libvlc_media_list_player_t *lp = list->ListPlayerHandle;
  std::thread raiser([&] {
    for (int i = 0; i < 400; ++i)
      FakeApi::fake_list_player_advance_thread(lp);
  });
  for (int i = 0; i < 2000; ++i) {
    if (i % 2) {
      list->OnNextItemSet = [&](QObject *, const QString &, void *, int32_t) {
        ++calls;
        sawPlayer = sawPlayer && list->Player() == panel;
      };
      list->OnPlayed = [&](QObject *) { ++calls; };
    } else {
      Orvane::TNotifyMediaListItem saved = list->OnNextItemSet;
      list->OnNextItemSet = nullptr;
      list->OnNextItemSet = saved;
      list->OnPlayed = nullptr;
    }
    list->SetPlayer(panel);
  }
  raiser.join();
  EXPECT_GT(calls.load(), 0);
  EXPECT_TRUE(sawPlayer.load());
  Deliver();
}

// --- the Qt signals -------------------------------------------------------------------

// The item signals come once libvlc's call has returned and the list lock is given back,
// before Add or Delete returns: their slots may call the list at once, and delete it. The
// item stays alive until its signal has been emitted, a deleted one too.
TEST_F(MediaListFake, ItemSignalsFollowTheListCallWithTheItemHeld) {
  Watchdog watchdog(10, "item signals");
  MakeList({"http://example.org/a.ts"});
  std::vector<std::string> order;
  list->OnItemAdded = [&](QObject *, const QString &, void *, int32_t) { order.push_back("field added"); };
  QObject::connect(list.get(), &TOrvaneMediaList::willAddItem, list.get(),
                   [&](const QString &mrl, void *, int index) {
                     order.push_back("willAdd " + mrl.toStdString() + " " + std::to_string(index));
                   });
  QObject::connect(list.get(), &TOrvaneMediaList::itemAdded, list.get(),
                   [&](const QString &, void *, int index) {
                     // The item is in and the lock given back: the list answers at once,
                     // and its operations run at once.
                     order.push_back("added, count " + std::to_string(list->Count()));
                     if (index == 1)
                       list->Add(QStringLiteral("http://example.org/from-slot.ts"));
                   });
  QObject::connect(
      list.get(), &TOrvaneMediaList::itemDeleted, list.get(),
      [&](const QString &mrl, void *item, int index) {
        order.push_back(
            "deleted " + mrl.toStdString() + " " + std::to_string(index) + " refs " +
            std::to_string(FakeApi::fake_media_refcount(static_cast<libvlc_media_t *>(item))));
      });
  list->Add(QStringLiteral("http://example.org/b.ts"));
  EXPECT_EQ(order, (std::vector<std::string>{
                       "field added", "willAdd http://example.org/b.ts 1", "added, count 2",
                       "field added", "willAdd http://example.org/from-slot.ts 2", "added, count 3"}));
  order.clear();
  list->Delete(0);
  ASSERT_EQ(order.size(), 1u);
  // libvlc gave its reference up inside the remove: the signal's own keeps the item.
  EXPECT_EQ(order[0], "deleted http://example.org/a.ts 0 refs 1");
  for (const std::string &l : FakeApi::Lines())
    EXPECT_EQ(l.find("not-locked"), std::string::npos) << l;

  // Slots that delete the list: inside Add, and at the first of Clear's items.
  for (bool inClear : {false, true}) {
    SCOPED_TRACE(inClear ? "Clear" : "Add");
    QPointer<TOrvaneMediaList> watched(list.get());
    if (inClear) {
      QObject::connect(list.get(), &TOrvaneMediaList::itemDeleted, list.get(), [&] { list.reset(); });
      watched->Clear();
    } else {
      QObject::connect(list.get(), &TOrvaneMediaList::itemAdded, list.get(), [&] { list.reset(); });
      watched->Add(QStringLiteral("http://example.org/c.ts"));
    }
    EXPECT_TRUE(watched.isNull());
    Deliver();
    MakeList({"http://example.org/a.ts", "http://example.org/b.ts"});
  }
}

TEST_F(MediaListFake, ListPlayerSignalsArriveOnTheGuiThread) {
  MakeList({"http://example.org/a.ts", "http://example.org/b.ts"});
  list->Play();
  QSignalSpy next(list.get(), &TOrvaneMediaList::nextItemSet);
  QSignalSpy played(list.get(), &TOrvaneMediaList::played);
  bool offGui = false;
  libvlc_media_t *item = nullptr;
  int refsInSlot = -1;
  QObject::connect(list.get(), &TOrvaneMediaList::nextItemSet, list.get(), [&](const QString &, void *i, int) {
    offGui = offGui || QThread::currentThread() != qApp->thread();
    item = static_cast<libvlc_media_t *>(i);
    refsInSlot = FakeApi::fake_media_refcount(item);
  });
  FakeApi::fake_list_player_advance_thread(list->ListPlayerHandle);
  EXPECT_EQ(next.count(), 0) << "carried over to the GUI thread, not emitted on libvlc's";
  Deliver();
  ASSERT_EQ(next.count(), 1);
  EXPECT_FALSE(offGui);
  EXPECT_EQ(next.at(0).at(0).toString(), QStringLiteral("http://example.org/b.ts"));
  EXPECT_EQ(next.at(0).at(2).toInt(), 1);
  EXPECT_EQ(refsInSlot, 3) << "the list's, the media player's and the signal's own";
  // Inside Next on the GUI thread too: later, from the event loop (libvlc's lock is held).
  list->Next(); // past the end: Played
  EXPECT_EQ(played.count(), 0);
  Deliver();
  EXPECT_EQ(played.count(), 1);

  // Queued signals go with the list, and give their items back.
  FakeApi::fake_list_player_advance_thread(list->ListPlayerHandle);
  list.reset();
  Deliver();
}
