// The player panel against the recording fake libvlc 3.0: the media player made once, the
// controls and their libvlc calls, the start options, the live settings with their edge
// cases, the video window and design mode. The fake draws nothing (no video output).
#define ORVANE_FAKE_TEST_SIDE
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeControl.h"
#include "OrvanePlayerUnit.h"
#include "PlayerTestSupport.h"

using namespace PlayerTest;
using namespace Orvane;

namespace {

// The state is a plain int, so a test can also set values that libvlc's enumeration does not have,
// such as 8 or -1. Nothing of the panel runs here, so its own state checks are what the test then
// sees.
void SetState(libvlc_media_player_t *p, int state) { FakeApi::fake_player_set_state(p, state); }
// While held, the state that was set last survives the panel's pause and stop calls, so Stop runs
// into its full time-out. Release the hold before testing a state change.
void Hold(libvlc_media_player_t *p, bool hold) { FakeApi::fake_player_hold_state(p, hold ? 1 : 0); }

/// The argument vector of the last libvlc_new call, without its count line.
std::vector<std::string> LastArgv() {
  // The log can hold several libvlc_new calls since the last Clear. Each begins with its argc
  // line, so emptying the vector there leaves the arguments of the last call alone, which matters
  // when the panel tries twice.
  std::vector<std::string> argv;
  for (const std::string &l : FakeApi::Calls("libvlc_new")) {
    if (l.rfind("libvlc_new argc=", 0) == 0)
      argv.clear();
    // The first "]=" ends the index, so "libvlc_new argv[3]=--gl=none" gives "--gl=none"; later
    // equals signs belong to the argument and stay.
    const auto eq = l.find("]=");
    if (l.rfind("libvlc_new argv[", 0) == 0 && eq != std::string::npos)
      argv.push_back(l.substr(eq + 2));
  }
  return argv;
}

// Each test starts with a panel that has no media player yet and with an empty call log.
// Properties that must reach libvlc_new are therefore set first, then Made() is called, and tests
// that count later calls clear the log after that.
class FakePlayer : public PanelFixture {
protected:
  void SetUp() override {
    MakePanel(QRect(0, 0, 640, 480));
    // Drops whatever was recorded while the panel was built, so that a test may expect a
    // completely empty log.
    FakeApi::Clear();
  }

  // GetPlayerHandle creates the instance and the media player on its first call, which itself
  // writes to the log. The check is EXPECT because gtest's ASSERT macros need a function returning
  // void; after a failure the test goes on with a null pointer.
  libvlc_media_player_t *Made() {
    libvlc_media_player_t *p = panel->GetPlayerHandle();
    EXPECT_NE(p, nullptr);
    return p;
  }
  /// The calls of one function on the panel's media player, after the last Clear.
  std::vector<std::string> CallsOf(const std::string &name) {
    // The handle's text is part of the search, so this works only once the media player exists and
    // leaves out other panels' players. Before that, tests search by the function name alone.
    return FakeApi::Calls(name + " " + Ptr(panel->PlayerHandle));
  }
  // Builds a line as the fake logs it: name, handle, then the arguments separated by blanks.
  // Without arguments no trailing blank is added, as the comparison is exact.
  std::string Line(const std::string &name, const std::string &args = "") {
    return name + " " + Ptr(panel->PlayerHandle) + (args.empty() ? "" : " " + args);
  }
};

// --- the media player -----------------------------------------------------------------

TEST_F(FakePlayer, TheFirstCallMakesTheMediaPlayerLaterCallsReapplyTheTitleDisplay) {
  EXPECT_EQ(panel->PlayerHandle, nullptr) << "nothing of libvlc is made by the constructor";
  libvlc_media_player_t *p = Made();
  EXPECT_EQ(FakeApi::Calls("libvlc_media_player_new").size(), 1u);
  // Position -1 switches the title off, which is the initial setting; 2000 is the initial time-out
  // in milliseconds, passed along even so.
  EXPECT_EQ(CallsOf("libvlc_media_player_set_video_title_display"),
            std::vector<std::string>{Line("libvlc_media_player_set_video_title_display", "-1 2000")});
  FakeApi::Clear();
  EXPECT_EQ(panel->GetPlayerHandle(), p);
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_new").empty());
  EXPECT_EQ(CallsOf("libvlc_media_player_set_video_title_display").size(), 1u);
}

TEST_F(FakePlayer, AFailedInstanceIsReportedOnEveryCallOnlyToAHandler) {
  FakeApi::fake_set_new_fails(1);
  FakeApi::fake_set_errmsg("no instance today");
  // A marker value: had the failing call written any text, even an empty one, the comparison below
  // would show it.
  panel->LastError = "untouched";
  EXPECT_EQ(panel->GetPlayerHandle(), nullptr);
  EXPECT_EQ(panel->LastError, "untouched") << "without a handler nothing is stored";

  int reports = 0;
  panel->OnMediaPlayerEncounteredError = [&](QObject *s) {
    EXPECT_EQ(s, panel);
    ++reports;
  };
  EXPECT_EQ(panel->GetPlayerHandle(), nullptr);
  EXPECT_EQ(panel->GetPlayerHandle(), nullptr);
  EXPECT_EQ(reports, 2);
  // Not libvlc_errmsg: libvlc_new leaves none when it fails.
  EXPECT_EQ(panel->LastError,
            "libvlc_new failed: libvlc cannot start here (see its messages on standard error)");

  // The next call tries again.
  FakeApi::fake_set_new_fails(0);
  FakeApi::fake_set_errmsg(nullptr);
  EXPECT_NE(panel->GetPlayerHandle(), nullptr);
  // Still 2: the successful attempt adds no report, and the earlier failures are not raised again.
  EXPECT_EQ(reports, 2);
}

// The input is an int and the expected value the enumeration, so that rows can hold numbers with
// no enumerator.
struct StateRow {
  int libvlcState;
  libvlc_state_t expected;
};

class StateMapping : public FakePlayer, public ::testing::WithParamInterface<StateRow> {};

TEST_P(StateMapping, ValuesOutsideTheListGiveNothingSpecial) {
  libvlc_media_player_t *p = Made();
  SetState(p, GetParam().libvlcState);
  EXPECT_EQ(panel->GetState(), GetParam().expected);
  // IsPlaying has to agree with the mapped state, so it is true for the row with 3 and false for
  // the others.
  EXPECT_EQ(panel->IsPlaying(), GetParam().expected == libvlc_Playing);
}

// The values 0 to 7 map to themselves. 8 is the first one past the end, -1 lies below the start
// and 42 far outside; these three fall back to libvlc_NothingSpecial.
INSTANTIATE_TEST_SUITE_P(States, StateMapping,
                         ::testing::Values(StateRow{0, libvlc_NothingSpecial}, StateRow{1, libvlc_Opening},
                                           StateRow{2, libvlc_Buffering}, StateRow{3, libvlc_Playing},
                                           StateRow{4, libvlc_Paused}, StateRow{5, libvlc_Stopped},
                                           StateRow{6, libvlc_Ended}, StateRow{7, libvlc_Error},
                                           StateRow{8, libvlc_NothingSpecial},
                                           StateRow{-1, libvlc_NothingSpecial},
                                           StateRow{42, libvlc_NothingSpecial}));

// None of these calls may create the media player as a side effect, as GetPlayerHandle would. The
// empty log at the end proves that, and the counter shows that SetTimeMs raises no time event
// without a player.
TEST_F(FakePlayer, WithoutAMediaPlayerTheControlsDoNothing) {
  int times = 0;
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t) { ++times; };
  panel->Pause();
  panel->Resume();
  panel->Stop(1000);
  panel->SetTimeMs(5000);
  panel->BindVideoWindow();
  EXPECT_EQ(panel->GetState(), libvlc_NothingSpecial);
  EXPECT_FALSE(panel->IsPlaying());
  EXPECT_FALSE(panel->IsSeekable());
  EXPECT_FALSE(panel->ShowTeletext());
  EXPECT_EQ(times, 0);
  EXPECT_TRUE(FakeApi::Lines().empty());
}

TEST_F(FakePlayer, PauseOnlyPausesAndResumeOnlyResumes) {
  libvlc_media_player_t *p = Made();
  SetState(p, libvlc_Paused);
  FakeApi::Clear();
  // libvlc_media_player_pause toggles, so calling it on a paused player would start it again.
  // Pause has to look at the state first.
  panel->Pause();
  EXPECT_TRUE(CallsOf("libvlc_media_player_pause").empty()) << "a paused player is never resumed by Pause";
  EXPECT_EQ(panel->GetState(), libvlc_Paused);
  panel->Resume();
  EXPECT_EQ(CallsOf("libvlc_media_player_play").size(), 1u);
  EXPECT_EQ(panel->GetState(), libvlc_Playing);

  FakeApi::Clear();
  // Resume acts only from the paused state: here the player is already playing, and after the next
  // line it is stopped. Neither may lead to a play call.
  panel->Resume();
  SetState(p, libvlc_Stopped);
  panel->Resume();
  EXPECT_TRUE(CallsOf("libvlc_media_player_play").empty());
  SetState(p, libvlc_Playing);
  panel->Pause();
  EXPECT_EQ(CallsOf("libvlc_media_player_pause").size(), 1u);
  EXPECT_EQ(panel->GetState(), libvlc_Paused);
}

TEST_F(FakePlayer, StopLeavesAPausedPlayerAsItIs) {
  libvlc_media_player_t *p = Made();
  SetState(p, libvlc_Paused);
  FakeApi::Clear();
  QElapsedTimer t;
  t.start();
  panel->Stop(1000);
  // Less than one 50 ms wait step, so Stop returned without entering its wait.
  EXPECT_LT(t.elapsed(), 50);
  EXPECT_TRUE(CallsOf("libvlc_media_player_stop").empty());
  EXPECT_EQ(panel->GetState(), libvlc_Paused);
}

/// The number of state polls after the stop call, and the time Stop took.
struct StopRun {
  size_t pollsAfterStop = 0;
  qint64 ms = 0;
  size_t stops = 0;
};

// Clears the log first, so the counts belong to this one Stop. State queries that come before the
// stop call are left out, because Stop also asks for the state to decide whether to stop at all;
// those after it are the steps of its wait.
StopRun RunStop(TOrvanePlayer *panel, uint32_t timeOut) {
  FakeApi::Clear();
  QElapsedTimer t;
  t.start();
  panel->Stop(timeOut);
  StopRun r;
  r.ms = t.elapsed();
  bool afterStop = false;
  for (const std::string &l : FakeApi::Lines()) {
    if (l.rfind("libvlc_media_player_stop ", 0) == 0) {
      afterStop = true;
      ++r.stops;
    } else if (afterStop && l.rfind("libvlc_media_player_get_state ", 0) == 0) {
      ++r.pollsAfterStop;
    }
  }
  return r;
}

TEST_F(FakePlayer, StopWaitsIn50MsStepsUpToItsTimeOut) {
  libvlc_media_player_t *p = Made();
  SetState(p, libvlc_Playing);
  Hold(p, true); // a player that keeps playing through pause and stop

  // The number of steps is timeOut / 50 + 1: a time-out of 0 gives 1 step, and 1000 gives 1000 /
  // 50 + 1 = 21. The wait thus runs one step past the time-out.
  const StopRun zero = RunStop(panel, 0);
  EXPECT_EQ(zero.stops, 1u);
  EXPECT_EQ(zero.pollsAfterStop, 1u) << "Stop(0) sleeps 50 ms once";
  EXPECT_GE(zero.ms, 50);

  const StopRun full = RunStop(panel, 1000);
  EXPECT_EQ(full.stops, 1u);
  EXPECT_EQ(full.pollsAfterStop, 21u) << "21 sleeps of 50 ms: 1050 ms";
  EXPECT_GE(full.ms, 1050);
  // The lower bound is exact, since a sleep is not shorter than asked for. The upper one leaves
  // 500 ms for a loaded machine.
  EXPECT_LT(full.ms, 1050 + 500);
  // The asynchronous stop belongs to the libvlc 4 interface; against 3.0 the panel must use
  // libvlc_media_player_stop.
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_stop_async").empty());

  // The fake's pause takes effect at once, as libvlc's own thread may carry it out before
  // Stop asks again on a loaded machine: a player that was playing is stopped all the same,
  // and the wait ends after the first step.
  Hold(p, false);
  const StopRun quick = RunStop(panel, 1000);
  EXPECT_EQ(quick.stops, 1u);
  EXPECT_EQ(quick.pollsAfterStop, 1u);
  // A player that was paused before the call stays paused.
  SetState(p, libvlc_Paused);
  const StopRun paused = RunStop(panel, 1000);
  EXPECT_EQ(paused.stops, 0u);
  // Asks the fake directly and not through the panel, so the check does not rest on the panel's
  // own mapping.
  EXPECT_EQ(Orvane::libvlc_media_player_get_state(p), libvlc_Paused);
  SetState(p, libvlc_Playing);
}

TEST_F(FakePlayer, SetTimeMsRaisesTheTimeAtOnceOnlyWhenNotPlaying) {
  libvlc_media_player_t *p = Made();
  std::vector<int64_t> times;
  panel->OnMediaPlayerTimeChanged = [&](QObject *s, int64_t t) {
    EXPECT_EQ(s, panel);
    times.push_back(t);
  };
  SetState(p, libvlc_Paused);
  panel->SetTimeMs(90000);
  EXPECT_EQ(times, std::vector<int64_t>{90000}) << "raised inside the call, not posted";
  EXPECT_EQ(CallsOf("libvlc_media_player_set_time"),
            std::vector<std::string>{Line("libvlc_media_player_set_time", "90000")});
  // While playing, the panel raises no event of its own for the new time. The size stays 1 from
  // the paused call above, whereas the log, not cleared in between, holds both set_time calls.
  SetState(p, libvlc_Playing);
  panel->SetTimeMs(120000);
  EXPECT_EQ(times.size(), 1u);
  EXPECT_EQ(CallsOf("libvlc_media_player_set_time").size(), 2u);
}

TEST_F(FakePlayer, SeekableOnlyWhenLibVlcSaysMoreThanZero) {
  libvlc_media_player_t *p = Made();
  // The answer is an int, so it is tested for being above zero: 2 counts as seekable, and -1 does
  // not, although it would convert to true.
  for (auto [value, expected] : std::vector<std::pair<int, bool>>{{2, true}, {1, true}, {0, false}, {-1, false}}) {
    FakeApi::fake_player_set_seekable(p, value);
    EXPECT_EQ(panel->IsSeekable(), expected) << value;
  }
}

TEST_F(FakePlayer, TeletextTogglesOnlyWhilePlaying) {
  libvlc_media_player_t *p = Made();
  SetState(p, libvlc_Paused);
  panel->SetViewTeletext(true);
  // The setter refuses the value altogether when not playing. Storing it without toggling would
  // leave the property out of step with what libvlc shows.
  EXPECT_FALSE(panel->ViewTeletext());
  EXPECT_TRUE(CallsOf("libvlc_toggle_teletext").empty());

  SetState(p, libvlc_Playing);
  panel->SetViewTeletext(true);
  EXPECT_TRUE(panel->ViewTeletext());
  panel->SetViewTeletext(true); // the value it holds: nothing
  EXPECT_EQ(CallsOf("libvlc_toggle_teletext").size(), 1u);
  panel->SetViewTeletext(false);
  // libvlc is given a toggle and no value, so switching off is a second identical call. This is
  // why setting a held value must not call it: the display would flip back.
  EXPECT_FALSE(panel->ViewTeletext());
  EXPECT_EQ(CallsOf("libvlc_toggle_teletext").size(), 2u);
}

// --- the video window -----------------------------------------------------------------

TEST_F(FakePlayer, VideoWindowCoversThePanelAndReceivesTheVideo) {
  window->show();
  ASSERT_NE(panel->VideoWindow, nullptr);
  EXPECT_TRUE(panel->VideoWindow->testAttribute(Qt::WA_NativeWindow));
  // The window is 640 by 480, but the panel keeps its own size of 320 by 240; the video window has
  // to match the panel.
  EXPECT_EQ(panel->size(), QSize(320, 240));
  EXPECT_EQ(panel->VideoWindow->geometry(), QRect(0, 0, 320, 240));
  panel->resize(500, 300);
  EXPECT_EQ(panel->VideoWindow->geometry(), QRect(0, 0, 500, 300));

  Made();
  FakeApi::Clear();
  panel->BindVideoWindow();
  panel->BindVideoWindow();
  // libvlc takes the X window id as a 32-bit number while winId() is wider, so the expected text
  // is built from the narrowed value.
  const std::string line = Line("libvlc_media_player_set_xwindow",
                                std::to_string(static_cast<uint32_t>(panel->VideoWindow->winId())));
  // Two binds give two equal lines: the window is handed over on each call, even when it has not
  // changed.
  EXPECT_EQ(CallsOf("libvlc_media_player_set_xwindow"), (std::vector<std::string>{line, line}));
  EXPECT_NE(panel->VideoWindow->winId(), panel->winId()) << "never the panel's own window";
}

TEST_F(FakePlayer, DesignModeHasNoVideoWindowAndBindsNothing) {
  auto *designed = new TOrvanePlayer(window.get(), true);
  EXPECT_TRUE(designed->IsDesignMode());
  EXPECT_EQ(designed->VideoWindow, nullptr);
  EXPECT_EQ(designed->MouseEventCtrl, nullptr);
  window->show();
  designed->resize(500, 300);
  EXPECT_EQ(designed->size(), QSize(500, 300));
  // findChildren also searches nested children, so no widget of any depth may exist under a
  // designed panel.
  EXPECT_TRUE(designed->findChildren<QWidget *>().isEmpty());
  // The media player is made on purpose. Without one BindVideoWindow does nothing anyway, and the
  // test would not show that design mode is the reason.
  ASSERT_NE(designed->GetPlayerHandle(), nullptr);
  FakeApi::Clear();
  designed->BindVideoWindow();
  // Searches by name alone, because CallsOf would look for the handle of the fixture's panel and
  // not of this one.
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_set_xwindow").empty());
}

TEST_F(FakePlayer, AnOwnerThatIsNoWidgetDestroysThePanel) {
  auto owner = std::make_unique<QObject>();
  // A plain QObject cannot be a widget's parent, so the panel has no parent widget and Qt's usual
  // clean-up of children does not cover it. It still has to go when its owner goes, which the
  // QPointer shows by turning null.
  QPointer<TOrvanePlayer> owned = new TOrvanePlayer(owner.get());
  EXPECT_EQ(owned->parentWidget(), nullptr);
  owner.reset();
  EXPECT_TRUE(owned.isNull());
}

// --- start options --------------------------------------------------------------------

const std::vector<std::string> FixedHead = {"--ignore-config", "--intf=dummy", "--quiet"};
// The vector for libvlc 3: no program name first, no --overlay, which it no longer knows, and
// no logo and marquee options (libvlc 3 starts them when they are first enabled).
std::vector<std::string> Vector(std::vector<std::string> middle) {
  // Rows may list the overlay options as if they were passed, and they are filtered out here. The
  // six defaults alone thus give 3 + 5 = 8 arguments.
  std::vector<std::string> v = FixedHead;
  for (const std::string &o : middle)
    if (o != "--overlay" && o != "--no-overlay")
      v.push_back(o);
  return v;
}

struct OptionsRow {
  const char *name;
  // Runs on the fresh panel before the media player is made, while its settings can still reach
  // libvlc_new.
  std::function<void(TOrvanePlayer *)> setup;
  std::vector<std::string> middle; // between "--quiet" and the version's options
};

// These match the values in InitialValues: subtitles and OSD on, the other switches off. The order
// counts, because whole vectors are compared.
const std::vector<std::string> Defaults = {"--drop-late-frames", "--spu", "--osd", "--no-video-on-top",
                                           "--no-overlay", "--no-snapshot-preview"};

// The first vector is taken by value, so the shared constants passed in stay unchanged.
std::vector<std::string> With(std::vector<std::string> v, const std::vector<std::string> &more) {
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

// Xvfb offers no direct rendering, so OpenGL would render in software: where libvlc chooses
// the output, the instance gets the X11 outputs.
const std::vector<std::string> X11Outputs = {"--gl=none", "--gles2=none"};

// The rows copy Defaults and X11Outputs during static initialisation, which follows the order of
// definition within a file, so both must stay above this table.
const OptionsRow OptionsRows[] = {
    {"Defaults", [](TOrvanePlayer *) {}, With(Defaults, X11Outputs)},
    {"EverySwitchTheOtherWay",
     [](TOrvanePlayer *p) {
       // Each switch gets the opposite of its initial value, so an option that ignored its
       // property would show up. "--drop-late-frames" stays, as no property set here changes it.
       p->SetSpuShow(false);
       p->SetOsdShow(false);
       p->SetVideoOnTop(true);
       p->SetUseOverlay(true);
       p->SetSnapshotPrv(true);
     },
     {"--drop-late-frames", "--no-spu", "--no-osd", "--video-on-top", "--overlay", "--snapshot-preview",
      "--gl=none", "--gles2=none"}},
    {"StartOptionsComeFirstAndALineInCapitalsTakesTheOptionsPlace",
     [](TOrvanePlayer *p) { p->SetStartOptions({"--network-caching=300", "--SPU"}); },
     {"--network-caching=300", "--SPU", "--drop-late-frames", "--osd", "--no-video-on-top",
      "--no-overlay", "--no-snapshot-preview", "--gl=none", "--gles2=none"}},
    {"AContradictingLineStaysBeforeTheComponentsOwn",
     [](TOrvanePlayer *p) { p->SetStartOptions({"--no-spu"}); },
     With(With({"--no-spu"}, Defaults), X11Outputs)},
    // A start option that chooses the output itself keeps the choice.
    {"AVoutStartOptionChoosesTheOutput", [](TOrvanePlayer *p) { p->SetStartOptions({"--vout=xcb_xv"}); },
     With({"--vout=xcb_xv"}, Defaults)},
    {"AnOpenGlStartOptionInCapitalsChoosesTheOutput",
     [](TOrvanePlayer *p) { p->SetStartOptions({" --GL=glx"}); }, With({" --GL=glx"}, Defaults)},
    {"TheShortVoutOptionChoosesTheOutput", [](TOrvanePlayer *p) { p->SetStartOptions({"-Vxcb_x11"}); },
     With({"-Vxcb_x11"}, Defaults)},
    {"VideoOutputOpenGl", [](TOrvanePlayer *p) { p->SetVideoOutput(voOpenGl); },
     With(Defaults, {"--vout=opengl"})},
    {"VideoOutputDummy", [](TOrvanePlayer *p) { p->SetVideoOutput(voDummy); },
     With(Defaults, {"--vout=dummy"})},
    // A Windows output does not exist here: it is not passed (and is reported), and the
    // output is chosen as for voDefault.
    {"VideoOutputDirect3dIsNotPassedHere", [](TOrvanePlayer *p) { p->SetVideoOutput(voDirect3d); },
     With(Defaults, X11Outputs)},
    {"AudioOutputDummy", [](TOrvanePlayer *p) { p->SetAudioOutput(aoDummy); },
     With(Defaults, {"--aout=dummy", "--gl=none", "--gles2=none"})},
    {"AudioOutputWaveOutAfterAVideoOutput",
     [](TOrvanePlayer *p) {
       // Both outputs are set: "--vout" has to come before "--aout", and the X11 options are
       // absent because the video output is already chosen.
       p->SetVideoOutput(voOpenGl);
       p->SetAudioOutput(aoWaveOut);
     },
     With(Defaults, {"--vout=opengl", "--aout=waveout"})},
};

class StartOptions : public FakePlayer, public ::testing::WithParamInterface<OptionsRow> {};

TEST_P(StartOptions, ReachLibvlcNewInOrder) {
  GetParam().setup(panel);
  Made();
  // Comparing the whole vector also catches doubled, missing or misplaced options, which a search
  // for single options would miss.
  EXPECT_EQ(LastArgv(), Vector(GetParam().middle));
}

// gtest allows only letters, digits and underscores in these names, and each must be unique, so a
// new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, StartOptions, ::testing::ValuesIn(OptionsRows),
                         [](const ::testing::TestParamInfo<OptionsRow> &i) { return std::string(i.param.name); });

TEST_F(FakePlayer, OptionsSetAfterTheWrapperExistsChangeOnlyTheProperty) {
  // The options are fixed as soon as the wrapper exists, before any media player is made. The
  // setters below come too late for libvlc_new.
  panel->GetInstanceWrapper();
  panel->SetSpuShow(false);
  panel->SetVideoOutput(voDummy);
  panel->SetStartOptions({"--late"});
  EXPECT_FALSE(panel->SpuShow());
  Made();
  EXPECT_EQ(LastArgv(), Vector(With(Defaults, X11Outputs)));
  // The output the instance was started with still decides the binding.
  FakeApi::Clear();
  panel->BindVideoWindow();
  // With voDummy in force there would be no such call, as TheDummyOutputGetsNoWindow shows. One
  // call means that the late change did not affect binding.
  EXPECT_EQ(FakeApi::Calls("libvlc_media_player_set_xwindow").size(), 1u);
}

TEST_F(FakePlayer, ALibvlcThatRefusesTheX11OutputsOptionsStartsWithoutThem) {
  // A libvlc built without its OpenGL modules knows no "--gles2" option.
  ASSERT_TRUE(FakeApi::fake_set_new_refuses.Present());
  FakeApi::fake_set_new_refuses("--gles2=none");
  Made();
  // Lifts the refusal again, so that later libvlc_new calls in this process do not meet it.
  FakeApi::fake_set_new_refuses(nullptr);
  const std::vector<std::string> calls = FakeApi::Calls("libvlc_new");
  // Each attempt writes one argc line. The first attempt, with the X11 options, is refused and the
  // second succeeds.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string &l) { return l.rfind("libvlc_new argc=", 0) == 0; }),
            2);
  // Both X11 options are dropped together, although only "--gles2=none" was refused.
  EXPECT_EQ(LastArgv(), Vector(Defaults));
  EXPECT_TRUE(panel->LastError.empty()) << panel->LastError;
}

TEST_F(FakePlayer, TheDummyOutputGetsNoWindow) {
  panel->SetVideoOutput(voDummy);
  // Without a media player BindVideoWindow would do nothing whatever the output, so one has to
  // exist for the check below to mean anything.
  Made();
  FakeApi::Clear();
  panel->BindVideoWindow();
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_set_xwindow").empty());
}

TEST_F(FakePlayer, AVideoOutputThatDoesNotExistHereIsReportedOnce) {
  int reports = 0;
  panel->OnMediaPlayerEncounteredError = [&](QObject *) { ++reports; };
  panel->SetVideoOutput(voWinGdi);
  Made();
  EXPECT_EQ(reports, 1);
  EXPECT_NE(panel->LastError.find("\"wingdi\" is not available"), std::string::npos) << panel->LastError;
  // Asking for the handle again must not repeat the report. This differs from a failed instance,
  // which is reported on each attempt; here the media player does exist.
  panel->GetPlayerHandle();
  EXPECT_EQ(reports, 1);
}

// --- live settings --------------------------------------------------------------------

TEST_F(FakePlayer, TitleDisplayFollowsItsThreePropertiesWhileAMediaPlayerExists) {
  // Before the media player the values are only stored.
  panel->SetTitleShow(true);
  panel->SetTitleShowPos(plvPosTop);
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_set_video_title_display").empty());

  Made(); // applies what was stored
  const std::string name = "libvlc_media_player_set_video_title_display";
  // Position and time-out set earlier arrive together in one call: 3 is plvPosTop, 2000 the
  // initial time-out.
  EXPECT_EQ(CallsOf(name), std::vector<std::string>{Line(name, "3 2000")});

  // libvlc_position_t: 0 to 8 in the order of TOrvaneTitlePosition.
  const TOrvaneTitlePosition positions[] = {plvPosCenter,  plvPosLeft,    plvPosRight,
                                            plvPosTop,     plvPosTopLeft, plvPosTopRight,
                                            plvPosBottom,  plvPosBottomLeft, plvPosBottomRight};
  for (TOrvaneTitlePosition pos : positions) {
    // Moves to some other position first, since setting the held value makes no call. plvPosTop is
    // approached from the centre and the others from plvPosTop; the Clear then drops this helper
    // step.
    panel->SetTitleShowPos(plvPosTop == pos ? plvPosCenter : plvPosTop);
    FakeApi::Clear();
    panel->SetTitleShowPos(pos);
    EXPECT_EQ(CallsOf(name), std::vector<std::string>{Line(name, std::to_string(int(pos)) + " 2000")});
  }

  FakeApi::Clear();
  panel->SetTitleShow(true); // its value already
  // The loop above ended on plvPosBottomRight, so this repeats the held value as well.
  panel->SetTitleShowPos(plvPosBottomRight);
  panel->SetTitleShowTimeOut(2000);
  EXPECT_TRUE(CallsOf(name).empty());
  panel->SetTitleShowTimeOut(500);
  panel->SetTitleShow(false);
  // Each change is sent at once with all current values: first the new time-out with the title
  // still on at position 8, then -1 for the title switched off, with the time-out kept.
  EXPECT_EQ(CallsOf(name), (std::vector<std::string>{Line(name, "8 500"), Line(name, "-1 500")}));

  // A stored position outside the nine is never handed to libvlc; disabling still works.
  FakeApi::Clear();
  panel->SetTitleShowPos(static_cast<TOrvaneTitlePosition>(9));
  panel->SetTitleShow(true);
  // The two setters together leave a single line, and its position is -1; the 9 appears in none.
  EXPECT_EQ(CallsOf(name), std::vector<std::string>{Line(name, "-1 500")});
}

TEST_F(FakePlayer, DeinterlaceFollowsFilterAndModeWhileAMediaPlayerExists) {
  const std::string name = "libvlc_video_set_deinterlace";
  panel->SetDeinterlaceFilter(deON);
  EXPECT_TRUE(FakeApi::Calls(name).empty()) << "no media player yet";
  // Back to off, so that switching on after Made() is a real change and not a repeat of the held
  // value.
  panel->SetDeinterlaceFilter(deOFF);
  Made();
  EXPECT_TRUE(CallsOf(name).empty()) << "not applied when the media player is made";

  panel->SetDeinterlaceFilter(deON);
  panel->SetDeinterlaceMode(dmYADIF);
  panel->SetDeinterlaceMode(dmYADIF); // its value already
  panel->SetDeinterlaceFilter(deOFF);
  panel->SetDeinterlaceMode(dmBOB);
  // Five setters give four calls. Switching on sends the initial mode "discard", then "yadif"; the
  // repeat sends nothing. Switching off sends a null mode, logged as "(null)", which disables
  // deinterlacing in libvlc, and a mode change while off sends null again.
  EXPECT_EQ(CallsOf(name), (std::vector<std::string>{Line(name, "discard"), Line(name, "yadif"),
                                                     Line(name, "(null)"), Line(name, "(null)")}));
}

TEST_F(FakePlayer, DeinterlaceModeNameIgnoresTheFilter) {
  panel->SetDeinterlaceMode(dmYADIF2x);
  EXPECT_EQ(panel->DeinterlaceModeName(), QStringLiteral("yadif2x"));
  panel->SetDeinterlaceFilter(deON);
  EXPECT_EQ(panel->DeinterlaceModeName(), QStringLiteral("yadif2x"));
  // The same name must also be readable through Qt's property system, by its string.
  EXPECT_EQ(panel->property("DeinterlaceModeName").toString(), QStringLiteral("yadif2x"));
}

TEST_F(FakePlayer, SnapShotFmtKeepsPngOrJpg) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"JPG", "jpg"}, {"jpg", "jpg"}, {"Png", "png"}, {"jpeg", "png"}, {"gif", "png"}, {"", "png"}};
  for (const auto &[given, stored] : rows) {
    // Starts from "jpg" each time, so a fallback to "png" is visible as a change. Otherwise an
    // ignored value such as "gif" would look the same as one replaced by "png".
    panel->SetSnapShotFmt("jpg");
    panel->SetSnapShotFmt(given);
    EXPECT_EQ(panel->SnapShotFmt(), stored) << given;
  }
}

TEST_F(FakePlayer, InitialValues) {
  EXPECT_EQ(panel->VideoOutput(), voDefault);
  EXPECT_EQ(panel->AudioOutput(), aoDefault);
  EXPECT_FALSE(panel->TitleShow());
  EXPECT_EQ(panel->TitleShowPos(), plvPosCenter);
  EXPECT_EQ(panel->TitleShowTimeOut(), 2000u);
  EXPECT_EQ(panel->SnapShotFmt(), "png");
  EXPECT_TRUE(panel->SpuShow());
  EXPECT_TRUE(panel->OsdShow());
  EXPECT_FALSE(panel->SnapshotPrv() || panel->VideoOnTop() || panel->UseOverlay() ||
               panel->ViewTeletext());
  EXPECT_EQ(panel->DeinterlaceFilter(), deOFF);
  // A mode is held even while the filter is off; it is what switching the filter on sends first.
  EXPECT_EQ(panel->DeinterlaceMode(), dmDISCARD);
  EXPECT_TRUE(panel->UseEvents());
  EXPECT_EQ(panel->MouseEventsHandler(), mehComponent);
  EXPECT_TRUE(panel->StartOptions().isEmpty());
  EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
}

} // namespace
