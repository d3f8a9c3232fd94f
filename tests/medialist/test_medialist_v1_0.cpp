// The media list on libvlc 1.0.6 (the recording fake): items made by libvlc 1.0's own media
// constructor, the list played through the player, and no list-player events, which libvlc
// 1.0 does not have. Nothing that the list does by itself raises a missing-function report;
// Prev and the playback modes, which need libvlc 1.1.0, report when the user asks for them.
#define ORVANE_FAKE_TEST_SIDE
#include "FakeControl.h"

#include <QFile>

#include <memory>
#include <string>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "medialist/MediaListTestSupport.h"

using namespace MediaListTest;
using Orvane::TOrvaneMediaList;
using Orvane::TOrvanePlayer;

namespace {

// Both tests run on a fresh panel and a fresh list. The fixture sends reports into this vector and
// list callbacks into its own counters, then the tests drive the list and compare the media held
// by the fake player with the list's items. The vector sits at file scope because the report sink
// is a plain function without a fixture pointer, so SetUp has to empty it before each test.
std::vector<std::string> reports;
void RecordReport(const std::string &text) { reports.push_back(text); }

class MediaList10 : public PanelFixture {
protected:
  void SetUp() override {
    Orvane::SetReportSink(RecordReport);
    reports.clear();
    Orvane::LoadLibVlcDefault();
    ASSERT_EQ(Orvane::LibVlcLastError, "");
    // One byte per version part: 0x010006 is 1.0.6. A failed assertion leaves SetUp before the
    // panel and the list exist.
    ASSERT_EQ(Orvane::LibVlcVersion, 0x010006u) << "run with the libvlc 1.0.6 fake";
    MakePanel();
    list = std::make_unique<TOrvaneMediaList>();
    list->OnItemAdded = [this](QObject *, const QString &mrl, void *, int32_t index) {
      added.push_back(mrl.toStdString() + " " + std::to_string(index));
    };
    list->OnItemDeleted = [this](QObject *, const QString &, void *, int32_t) { ++deleted; };
    list->OnNextItemSet = [this](QObject *, const QString &, void *, int32_t) { ++listEvents; };
    list->OnPlayed = [this](QObject *) { ++listEvents; };
    list->OnStopped = [this](QObject *) { ++listEvents; };
    // Forgets the calls recorded during setup, so that a test counts only those from SetPlayer
    // onwards.
    FakeApi::Clear();
    list->SetPlayer(panel);
  }
  // The list goes first, while the panel it was given still exists. The sink is removed last, so
  // it stays in place through the whole teardown.
  void TearDown() override {
    list.reset();
    PanelFixture::TearDown();
    Orvane::SetReportSink(nullptr);
  }
  libvlc_media_t *Playing() { return FakeApi::fake_player_media(panel->PlayerHandle); }
  // Returns a borrowed pointer, good for comparing or passing on while the item stays in the list.
  // libvlc wants the list locked around the lookup, which adds a reference that is dropped here.
  libvlc_media_t *Item(int i) {
    Orvane::libvlc_media_list_lock(list->MediaListHandle);
    libvlc_media_t *item = Orvane::libvlc_media_list_item_at_index(list->MediaListHandle, i);
    Orvane::libvlc_media_list_unlock(list->MediaListHandle);
    Orvane::libvlc_media_release(item); // the list keeps its own reference
    return item;
  }

  std::unique_ptr<TOrvaneMediaList> list;
  std::vector<std::string> added;
  int deleted = 0;
  // Shared by the next-item, played and stopped callbacks, so zero means that none of them fired.
  int listEvents = 0;
};

} // namespace

TEST_F(MediaList10, AddsPlaysStepsAndClearsWithoutAReport) {
  ASSERT_NE(list->MediaListHandle, nullptr);
  ASSERT_NE(list->ListPlayerHandle, nullptr);
  EXPECT_NE(list->MediaListEventManager, nullptr);
  EXPECT_EQ(list->ListPlayerEventManager, nullptr) << "libvlc 1.0 has no list-player events";

  const std::string path = ORVANE_FAKES_DIR "/v1_0_6/libvlc.so.5";
  ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
  const std::string location = "http://127.0.0.1:9/clip.ts";
  list->Add(QString::fromStdString(path));
  list->Add(QString::fromStdString(location));
  EXPECT_EQ(FakeApi::Calls("libvlc_media_new").size(), 2u);
  EXPECT_EQ(added, (std::vector<std::string>{path + " 0", location + " 1"}));
  EXPECT_EQ(list->Count(), 2);

  list->Play();
  EXPECT_EQ(Playing(), Item(0));
  EXPECT_EQ(panel->GetState(), libvlc_Playing);
  list->Next();
  EXPECT_EQ(Playing(), Item(1));
  list->Pause();
  EXPECT_EQ(panel->GetState(), libvlc_Paused);
  // Starts from the paused second item, so this checks both the jump back and the return to
  // playing.
  list->PlayItem(Item(0));
  EXPECT_EQ(Playing(), Item(0));
  EXPECT_EQ(panel->GetState(), libvlc_Playing);
  list->Stop(1000);
  EXPECT_FALSE(panel->IsPlaying());
  list->Clear();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(listEvents, 0);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(MediaList10, WhatTheUserAsksOfLibvlc11Reports) {
  list->Add(QStringLiteral("http://127.0.0.1:9/clip.ts"));
  list->Prev();
  list->SetPlayModeLoop();
  // Compares the whole vector, so an extra report from Add, a repeated one or a different order
  // fails too.
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "libvlc_media_list_player_previous require libvlc 1.1.0",
                         "libvlc_media_list_player_set_playback_mode require libvlc 1.1.0"}));
}
