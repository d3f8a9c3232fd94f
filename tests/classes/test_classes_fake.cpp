// TOrvane and TOrvaneMedia against a recording fake libvlc: the exact argument vector per
// libvlc version, start-option rules, libvlc_new failing, media by path or location, media
// options and reference counts. One fake version per process (ORVANE_LIBVLC_DIR).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define ORVANE_FAKE_TEST_SIDE
#include "ClassesTestSupport.h"
#include "FakeControl.h"
#include "OrvaneClassUnit.h"

using namespace Orvane;
using namespace ClassesTest;
using Strings = std::vector<std::string>;

namespace {

// The options that the player component gives every instance.
const Strings PlayerOptions = {"--drop-late-frames", "--spu",        "--osd",
                               "--no-video-on-top",  "--no-overlay", "--no-snapshot-preview"};

// What each fake version must get after the fixed arguments and the collected options.
struct VersionRow {
  std::string variant;
  uint32_t version;
  Strings tailTitleOff;
  Strings tailTitleOn;
};

const std::vector<VersionRow> VersionRows = {
    {"v1_0_6", 0x010006, {"--no-video-title-show"}, {"--video-title-show"}},
    {"v1_1_0", 0x010100, {"--no-video-title-show", "--sub-filter=logo:marq"},
     {"--video-title-show", "--sub-filter=logo:marq"}},
    {"v2_0_8", 0x020008, {"--no-video-title-show", "--sub-filter=logo:marq", "--sub-source=marq"},
     {"--video-title-show", "--sub-filter=logo:marq", "--sub-source=marq"}},
    {"v2_1_0", 0x020100, {"--sub-filter=logo:marq", "--sub-source=marq"},
     {"--sub-filter=logo:marq", "--sub-source=marq"}},
    // libvlc 3 starts the logo and the marquee when they are first enabled.
    {"v3_0_18", 0x030012, {}, {}},
};

std::string Variant() { return FakeApi::fake_variant.Present() ? FakeApi::fake_variant() : ""; }

const VersionRow &Row() {
  for (const VersionRow &r : VersionRows)
    if (r.variant == Variant())
      return r;
  static const VersionRow none{};
  ADD_FAILURE() << "no row for the fake " << Variant();
  return none;
}

// The fixed first arguments: the fake's directory where libvlc takes argv[0] for the
// program's name (before 1.1.0), and three switches.
Strings Fixed() {
  Strings fixed = {"--ignore-config", "--intf=dummy", "--quiet"};
  if (Row().version < 0x010100)
    fixed.insert(fixed.begin(), std::string(ORVANE_FAKES_DIR) + "/" + Variant());
  return fixed;
}

// The player's options as this version gets them: libvlc 3 no longer knows --overlay.
Strings PlayerOptionsPassed() {
  Strings out;
  for (const std::string &o : PlayerOptions)
    if (Row().version < 0x030000 || o != "--no-overlay")
      out.push_back(o);
  return out;
}

Strings Join(Strings a, const Strings &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The argument vectors of every libvlc_new call in the record, in order.
std::vector<Strings> NewCalls() {
  std::vector<Strings> calls;
  for (const std::string &l : FakeApi::Calls("libvlc_new")) {
    if (l.rfind("libvlc_new argc=", 0) == 0)
      calls.emplace_back();
    else if (l.rfind("libvlc_new argv[", 0) == 0 && !calls.empty())
      calls.back().push_back(l.substr(l.find("]=") + 2));
  }
  return calls;
}

std::string Ptr(const void *p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

// The options recorded for one media, in order.
Strings MediaOptions(libvlc_media_t *m) {
  Strings out;
  const std::string prefix = "libvlc_media_add_option " + Ptr(m) + " ";
  for (const std::string &l : FakeApi::Calls("libvlc_media_add_option"))
    if (l.rfind(prefix, 0) == 0)
      out.push_back(l.substr(prefix.size()));
  return out;
}

std::vector<std::string> reports;
void CaptureReport(const std::string &text) { reports.push_back(text); }

class Environment : public ::testing::Environment {
public:
  void SetUp() override {
    SetReportSink(&CaptureReport);
    LoadLibVlcDefault();
    ASSERT_EQ(LibVlcLastError, "");
  }
};
const auto *environment = ::testing::AddGlobalTestEnvironment(new Environment);

class Fake : public ::testing::Test {
protected:
  void SetUp() override {
    FakeApi::Clear();
    reports.clear();
  }
  void TearDown() override {
    // No wrapper may leave a libvlc object behind, and nothing was reported missing.
    EXPECT_EQ(FakeApi::fake_instance_live_count(), 0);
    EXPECT_EQ(FakeApi::fake_media_live_count(), 0);
    EXPECT_EQ(reports, Strings{});
  }
  bool IsThreeZero() const { return Row().version >= 0x030000; }
};

TEST_F(Fake, ExactVectorForThisVersion) {
  for (bool titleShow : {false, true}) {
    SCOPED_TRACE(titleShow ? "TitleShow on" : "TitleShow off");
    FakeApi::Clear();
    {
      TOrvane o;
      for (const std::string &opt : PlayerOptions)
        o.AddStartOption(opt);
      o.TitleShow = titleShow;
      ASSERT_NE(o.GetInstanceHandle(), nullptr);
      EXPECT_EQ(o.GetInstanceHandle(), o.InstanceHandle) << "made once";
      EXPECT_EQ(o.GetLibVersion(), Row().version);
    }
    const std::vector<Strings> calls = NewCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], Join(Join(Fixed(), PlayerOptionsPassed()),
                             titleShow ? Row().tailTitleOn : Row().tailTitleOff));
    EXPECT_EQ(FakeApi::Calls("libvlc_release").size(), 1u) << "released by the destructor";
  }
}

struct OptionCase {
  const char *name;
  Strings given;     // to AddStartOption, in order
  Strings held;      // Options afterwards
  Strings passed;    // what reaches libvlc between the fixed arguments and the version tail
};

class FakeOptions : public Fake, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(FakeOptions, ReachLibVlc) {
  TOrvane o;
  for (const std::string &opt : GetParam().given)
    o.AddStartOption(opt);
  EXPECT_EQ(o.Options, GetParam().held);
  ASSERT_NE(o.GetInstanceHandle(), nullptr);
  const std::vector<Strings> calls = NewCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], Join(Join(Fixed(), GetParam().passed), Row().tailTitleOff));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FakeOptions,
    ::testing::Values(
        // Equal to a fixed argument: passed once.
        OptionCase{"QuietAgain", {"--quiet"}, {"--quiet"}, {}},
        // The vector's duplicate test is exact, so capitals pass in addition.
        OptionCase{"QuietInCapitals", {"--QUIET"}, {"--QUIET"}, {"--QUIET"}},
        // Options compare ignoring letter case: the first spelling stays.
        OptionCase{"CaseVariants", {"--Spu", "--spu", "--SPU"}, {"--Spu"}, {"--Spu"}},
        OptionCase{"Empty", {""}, {}, {}},
        // Held, but blank, so never passed.
        OptionCase{"Blank", {"  \t "}, {"  \t "}, {}},
        OptionCase{"SpacesAroundKept", {" --osd "}, {" --osd "}, {" --osd "}},
        OptionCase{"Utf8Unchanged",
                   {"--meta-title=\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAC"},
                   {"--meta-title=\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAC"},
                   {"--meta-title=\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAC"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Fake, The1025thArgumentAndLaterAreDropped) {
  TOrvane o;
  Strings options;
  for (int i = 1; i <= 1100; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "--opt-%04d", i);
    options.push_back(buf);
    o.AddStartOption(buf);
  }
  EXPECT_EQ(o.Options.size(), 1100u);
  ASSERT_NE(o.GetInstanceHandle(), nullptr);
  EXPECT_EQ(FakeApi::Calls("libvlc_new").at(0), "libvlc_new argc=1024");
  // The fixed arguments, then options up to the 1024th slot; the rest and the version
  // options go.
  const Strings kept(options.begin(), options.begin() + (1024 - Fixed().size()));
  EXPECT_EQ(NewCalls().at(0), Join(Fixed(), kept));
}

TEST_F(Fake, NewFailingIsRetriedAndExplained) {
  {
    TOrvane o;
    FakeApi::fake_set_new_fails(1);
    EXPECT_EQ(o.GetInstanceHandle(), nullptr);
    EXPECT_EQ(o.InstanceHandle, nullptr);
    // libvlc says why only on its standard error; without options nothing is to blame.
    EXPECT_EQ(o.GetLastErrorText(),
              u"libvlc_new failed: libvlc cannot start here (see its messages on standard error)");
    EXPECT_EQ(o.GetLastErrorText(), o.GetLastErrorText()) << "nothing is cleared";
    {
      // A media wanting the instance tries again, fails again, and stays empty.
      TOrvaneMedia m(&o, u"http://127.0.0.1:1/x.ts");
      EXPECT_EQ(m.MediaHandle, nullptr);
      m.ApplyDeinterlaceFilter(deOFF);
      m.AddMediaOption(u":x=1");
    }
    FakeApi::fake_set_new_fails(0);
    ASSERT_NE(o.GetInstanceHandle(), nullptr) << "a later call repeats the attempt";
    EXPECT_EQ(o.GetLastErrorText().find(u"libvlc_new failed"), std::u16string::npos)
        << "the text of the failure goes with it";
  }
  EXPECT_EQ(NewCalls().size(), 3u);
  EXPECT_EQ(FakeApi::Calls("libvlc_clearerr").size(), 0u);
  for (const char *none : {"libvlc_media_new_location", "libvlc_media_add_option", "libvlc_media_release"})
    EXPECT_EQ(FakeApi::Calls(none).size(), 0u) << none;
}

TEST_F(Fake, ARefusedStartOptionIsNamed) {
  FakeApi::fake_set_new_refuses("--bad");
  {
    TOrvane o;
    for (const char *opt : {"--a", "--b", "--c", "--bad", "--d", "--e"})
      o.AddStartOption(opt);
    EXPECT_EQ(o.GetInstanceHandle(), nullptr);
    EXPECT_EQ(Utf16ToUtf8(o.GetLastErrorText()),
              "libvlc_new failed: libvlc does not accept the start option \"--bad\" (an unknown "
              "option, or one without its value)");
    // The failed start, then libvlc without options, then halving: "--a --b --c" starts,
    // "--a --b --c --bad" does not.
    const std::vector<Strings> calls = NewCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1], Join(Fixed(), Row().tailTitleOff));
    EXPECT_EQ(calls[3], Join(Join(Fixed(), {"--a", "--b", "--c", "--bad"}), Row().tailTitleOff));
    // The same options again: the text stands, nothing is tried anew.
    EXPECT_EQ(o.GetInstanceHandle(), nullptr);
    EXPECT_EQ(NewCalls().size(), 5u);
    // Other options: worked out anew.
    o.AddStartOption("--f");
    EXPECT_EQ(o.GetInstanceHandle(), nullptr);
    EXPECT_GT(NewCalls().size(), 6u);
  }
  FakeApi::fake_set_new_refuses(nullptr);
}

TEST_F(Fake, VersionIsReadOnceAndCached) {
  TOrvane o;
  EXPECT_EQ(o.GetLibVersion(), Row().version);
  EXPECT_EQ(o.GetLibVersion(), Row().version);
  EXPECT_EQ(FakeApi::Calls("libvlc_get_version").size(), 1u);
}

TEST_F(Fake, NeverMadeInstanceCallsNothing) {
  { TOrvane o; }
  EXPECT_EQ(FakeApi::Log(), "");
}

// The media cases run against the 3.0 fake only: libvlc 1.0 has no libvlc_media_new_path
// and libvlc_media_new_location (their slots report that).
TEST_F(Fake, MediaByPathOrLocation) {
  if (!IsThreeZero())
    GTEST_SKIP() << "media cases run against the 3.0 fake";
  ScratchDir dir;
  ASSERT_FALSE(dir.path.empty());
  TOrvane o;
  for (const MediaCase &c : MediaCases(dir)) {
    SCOPED_TRACE(c.name);
    FakeApi::Clear();
    TOrvaneMedia m(&o, Utf8ToUtf16(c.location));
    EXPECT_EQ(m.Instance, &o);
    if (c.mrl.empty()) {
      EXPECT_EQ(m.MediaHandle, nullptr);
      EXPECT_EQ(FakeApi::Log(), "") << "no libvlc call for an empty text";
      continue;
    }
    ASSERT_NE(m.MediaHandle, nullptr);
    const std::string made = c.isPath ? "libvlc_media_new_path" : "libvlc_media_new_location";
    const std::string other = c.isPath ? "libvlc_media_new_location" : "libvlc_media_new_path";
    EXPECT_EQ(FakeApi::Calls(made), Strings{made + " " + Ptr(m.MediaHandle) + " " + c.location});
    EXPECT_EQ(FakeApi::Calls(other).size(), 0u);
    char *mrl = Orvane::libvlc_media_get_mrl(m.MediaHandle);
    EXPECT_EQ(std::string(mrl ? mrl : "(null)"), c.mrl);
    std::free(mrl);
  }
}

struct MediaOptionCase {
  const char *name;
  void (*apply)(TOrvaneMedia &);
  Strings recorded;
};

class FakeMediaOptions : public Fake, public ::testing::WithParamInterface<MediaOptionCase> {};

TEST_P(FakeMediaOptions, ReachTheMedia) {
  if (!IsThreeZero())
    GTEST_SKIP() << "media cases run against the 3.0 fake";
  TOrvane o;
  TOrvaneMedia m(&o, u"http://127.0.0.1:1/x.ts");
  ASSERT_NE(m.MediaHandle, nullptr);
  GetParam().apply(m);
  EXPECT_EQ(MediaOptions(m.MediaHandle), GetParam().recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FakeMediaOptions,
    ::testing::Values(
        // The player's initial values: the switched-off state is stated, never left to libvlc.
        MediaOptionCase{"OffDiscard",
                        [](TOrvaneMedia &m) {
                          m.ApplyDeinterlaceFilter(deOFF);
                          m.ApplyDeinterlaceMode(dmDISCARD);
                        },
                        {"deinterlace=0", "deinterlace-mode=discard"}},
        MediaOptionCase{"OnYadif2x",
                        [](TOrvaneMedia &m) {
                          m.ApplyDeinterlaceFilter(deON);
                          m.ApplyDeinterlaceMode(dmYADIF2x);
                        },
                        {"deinterlace=1", "deinterlace-mode=yadif2x"}},
        MediaOptionCase{"ValuesOutsideTheEnums",
                        [](TOrvaneMedia &m) {
                          m.ApplyDeinterlaceFilter(static_cast<TDeinterlaceFilter>(2));
                          m.ApplyDeinterlaceMode(static_cast<TDeinterlaceMode>(10));
                          m.ApplyDeinterlaceMode(dmIVTC);
                        },
                        {"deinterlace-mode=ivtc"}},
        MediaOptionCase{"Trimmed",
                        [](TOrvaneMedia &m) { m.AddMediaOption(u" \t\x01:network-caching=300\r\n "); },
                        {":network-caching=300"}},
        MediaOptionCase{"BlankPassesNothing",
                        [](TOrvaneMedia &m) {
                          m.AddMediaOption(u"   ");
                          m.AddMediaOption(u"");
                        },
                        {}},
        MediaOptionCase{"NonAsciiAsUtf8",
                        [](TOrvaneMedia &m) { m.AddMediaOption(u":meta-title=\u00DCn\u00EF \u65E5\u672C \U0001F3AC"); },
                        {":meta-title=\xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAC"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Fake, WrapperGivesBackOnlyItsOwnReference) {
  if (!IsThreeZero())
    GTEST_SKIP() << "media cases run against the 3.0 fake";
  TOrvane o;
  libvlc_media_t *handle = nullptr;
  {
    TOrvaneMedia m(&o, u"http://127.0.0.1:1/x.ts");
    handle = m.MediaHandle;
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(FakeApi::fake_media_refcount(handle), 1);
    Orvane::libvlc_media_retain(handle); // as a media player or list does
  }
  EXPECT_EQ(FakeApi::fake_media_refcount(handle), 1) << "the receiver's reference stays";
  Orvane::libvlc_media_release(handle);
  EXPECT_EQ(FakeApi::fake_media_live_count(), 0);
  {
    TOrvaneMedia m(&o, u"http://127.0.0.1:1/y.ts");
  }
  EXPECT_EQ(FakeApi::fake_media_live_count(), 0) << "a wrapper alone frees its media";
}

} // namespace
