// The start-argument vector, the option texts and an instance wrapper that never makes its
// instance: none of it needs libvlc, and this process never loads it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "OrvaneClassUnit.h"
#include "OrvaneEntryTable.h"
#include "OrvaneArgs.h"
#include "OrvaneLoader.h"

using namespace Orvane;

namespace {

std::vector<std::string> Args(const TArgcArgs &a) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < a.ArgCount(); ++i)
    out.push_back(a.ArgVector()[i]);
  return out;
}

struct AddStep {
  std::string arg;
  bool skipBlank;
  bool allowDuplicates;
};

struct AddCase {
  const char *name;
  std::vector<AddStep> steps;
  std::vector<std::string> expected;
};

class ArgcArgsAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(ArgcArgsAdd, FollowsTheRules) {
  TArgcArgs args;
  int32_t count = 0;
  for (const AddStep &s : GetParam().steps)
    count = args.Add(s.arg, s.skipBlank, s.allowDuplicates);
  EXPECT_EQ(count, args.ArgCount()) << "Add returns the count after the call";
  EXPECT_EQ(Args(args), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ArgcArgsAdd,
    ::testing::Values(
        AddCase{"BlankSkipped", {{" \t\x01\x1f ", true, false}, {"", true, false}}, {}},
        AddCase{"BlankKeptWithoutSkip", {{"  ", false, false}, {"", false, false}}, {"  ", ""}},
        // Only the test trims: a non-blank argument keeps its spaces.
        AddCase{"SpacesAroundKept", {{" --osd\t", true, false}}, {" --osd\t"}},
        // Bytes of UTF-8 sequences are above 32 and never blank (a no-break space here).
        AddCase{"Utf8NotBlank", {{"\xC2\xA0", true, false}}, {"\xC2\xA0"}},
        AddCase{"ExactDuplicateRefused", {{"--spu", true, false}, {"--spu", true, false}}, {"--spu"}},
        AddCase{"DuplicateAllowed", {{"--spu", true, true}, {"--spu", true, true}}, {"--spu", "--spu"}},
        AddCase{"CaseMatters", {{"--spu", true, false}, {"--SPU", true, false}}, {"--spu", "--SPU"}},
        AddCase{"EmptyDuplicate", {{"", false, false}, {"", false, false}}, {""}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ArgcArgs, EmptyArgumentPointsAtAnEmptyText) {
  TArgcArgs args;
  args.Add("", false, false);
  ASSERT_EQ(args.ArgCount(), 1);
  ASSERT_NE(args.ArgVector()[0], nullptr);
  EXPECT_STREQ(args.ArgVector()[0], "");
}

TEST(ArgcArgs, DropsEverythingAfterThe1024th) {
  TArgcArgs args;
  std::vector<std::string> expected;
  int32_t last = 0;
  for (int i = 0; i < 1100; ++i) {
    const std::string a = "--a" + std::to_string(i);
    last = args.Add(a, true, false);
    if (i < 1024)
      expected.push_back(a);
  }
  EXPECT_EQ(last, 1024);
  // Every pointer still points at its own string once the vector is full.
  EXPECT_EQ(Args(args), expected);
  args.Clear();
  EXPECT_EQ(args.ArgCount(), 0);
  EXPECT_EQ(args.Add("--again", true, false), 1);
  EXPECT_STREQ(args.ArgVector()[0], "--again");
}

TEST(ArgcArgs, WideArgumentsBecomeUtf8) {
  // "é" "日本" and an emoji written as a surrogate pair; an unpaired surrogate becomes U+FFFD.
  const std::u16string nonAscii = u"--meta-title=\u00E9\u65E5\u672C\U0001F3AC";
  TArgcArgs args({u"--quiet", nonAscii, u"   ", u"--quiet", std::u16string(1, u'\xD800')}, true,
                 false);
  EXPECT_EQ(Args(args), (std::vector<std::string>{
                            "--quiet", "--meta-title=\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x8E\xAC",
                            "\xEF\xBF\xBD"}));
  EXPECT_EQ(args.AddStrings({"--quiet", "--osd", " "}, true, false), 4);
  EXPECT_EQ(args.AddWideArray({u"--osd", u"--spu"}, false, true), 6);
}

TEST(OptionTexts, AreLibVlcsNames) {
  auto texts = [](const char *const *table, size_t n) {
    return std::vector<std::string>(table, table + n);
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(texts(DeinterlaceModeNames, 10),
            (V{"discard", "blend", "mean", "bob", "linear", "x", "yadif", "yadif2x", "phosphor", "ivtc"}));
  EXPECT_EQ(texts(VideoOutputNames, 6), (V{"default", "wingdi", "directx", "direct3d", "opengl", "dummy"}));
  EXPECT_EQ(texts(AudioOutputNames, 4), (V{"default", "directx", "waveout", "dummy"}));
  EXPECT_EQ(texts(VideoRatioNames, 11), (V{"", "16:9", "16:10", "185:100", "221:100", "235:100",
                                           "239:100", "4:3", "5:4", "5:3", "1:1"}));
  EXPECT_EQ(texts(MuxNames, 5), (V{"ts", "ps", "mp4", "ogg", "avi"}));
  // vcH264 keeps the text of vcMP4V.
  EXPECT_EQ(texts(VideoCodecNames, 5), (V{"", "mpgv", "mp4v", "mp4v", "theora"}));
  EXPECT_EQ(texts(AudioCodecNames, 6), (V{"", "mpga", "mp3", "mp4a", "vorb", "flac"}));
  EXPECT_EQ(dmIVTC, 9);
  EXPECT_EQ(plvPosBottomRight, 8);
  EXPECT_EQ(voDummy, 5);
  EXPECT_EQ(aoDummy, 3);
}

TEST(Orvane, StartOptionsIgnoreLetterCase) {
  TOrvane o;
  for (const char *opt : {"--spu", "--SPU", "", "   ", "--Osd", "--osd", "--spu"})
    o.AddStartOption(opt);
  EXPECT_EQ(o.Options, (std::vector<std::string>{"--spu", "   ", "--Osd"}));
}

// Last in this process: nothing may have loaded libvlc before.
TEST(Orvane, NeverMadeInstanceTouchesNothing) {
  ASSERT_EQ(LibVlcHandle, nullptr);
  {
    TOrvane o;
    o.AddStartOption("--quiet");
    o.TitleShow = true;
    EXPECT_EQ(o.InstanceHandle, nullptr);
    EXPECT_EQ(o.GetLibVersion(), 0u);
    EXPECT_EQ(o.GetLibVersion(), 0u) << "0 is not cached; still 0";
    EXPECT_EQ(o.GetLastErrorText(), u"");
  }
  // No slot was ever filled, so no libvlc call could have been made, and nothing was loaded.
  EXPECT_EQ(LibVlcHandle, nullptr);
  EXPECT_EQ(LibVlcCoreHandle, nullptr);
  for (int i = 0; i < EntryPointCount; ++i)
    EXPECT_EQ(*EntryPoints[i].slot, nullptr) << EntryPoints[i].name;
}

} // namespace
