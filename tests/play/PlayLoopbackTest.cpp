// The video-sharing site's path end to end with the real libvlc: the site's host names
// point at "localhost", and a page served over http on port 80 of 127.0.0.1 is a PLS play
// list that libvlc resolves into one sub-item, a local test file.
// Video: xcb_x11 (--gl=none --gles2=none); sound: dummy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

#include "LoopbackHttp.h"
#include "OrvanePlayerUnit.h"
#include "support/PanelFixture.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;
using namespace OrvaneTest;

namespace {

/// The location of the player's current media, as libvlc gives it.
QString CurrentMrl(Orvane::TOrvanePlayer &player) {
  QString out;
  if (libvlc_media_t *m = Orvane::libvlc_media_player_get_media(player.PlayerHandle)) {
    if (char *mrl = Orvane::libvlc_media_get_mrl(m)) {
      out = QString::fromUtf8(mrl);
      Orvane::libvlc_free(mrl);
    }
    Orvane::libvlc_media_release(m);
  }
  return out;
}

class PlayLoopback : public PanelFixture {
protected:
  static void SetUpTestSuite() {
    server = new LoopbackHttp;
    const QString subItem = QUrl::fromLocalFile(MediaFile("short1.ts")).toString();
    server->AddPage("/watch?v=pls",
                    {"audio/x-scpls",
                     "[playlist]\nNumberOfEntries=1\nFile1=" + subItem.toStdString() +
                         "\nTitle1=short1\nLength1=-1\nVersion=2\n",
                     false});
    server->AddPage("/watch?v=hang", {"audio/x-scpls", "", true});
    bindError = server->Start(80);
    Orvane::SetSiteHostNames({QStringLiteral("localhost")});
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
    Orvane::SetSiteHostNames({QStringLiteral("youtube.com"), QStringLiteral("www.youtube.com")});
  }

  void SetUp() override {
    if (bindError == EACCES)
      GTEST_SKIP() << "port 80 needs root";
    ASSERT_EQ(bindError, 0) << "cannot listen on 127.0.0.1:80: " << std::strerror(bindError);
    MakePanel(QRect(0, 0, 420, 260), QRect(10, 10, 400, 240));
    panel->SetStartOptions({"--aout=dummy", "--gl=none", "--gles2=none"});
    panel->OnMediaPlayerEndReached = [this](QObject *) { events.push_back("end"); };
    panel->OnMediaPlayerMediaChanged = [this](QObject *, const std::string &mrl) {
      events.push_back("media " + mrl);
    };
    window->show();
  }

  static LoopbackHttp *server;
  static int bindError;
  std::vector<std::string> events;
};

LoopbackHttp *PlayLoopback::server = nullptr;
int PlayLoopback::bindError = 0;

} // namespace

TEST_F(PlayLoopback, PageResolvesIntoItsSubItemWhichThenPlays) {
  const QString subItem = QUrl::fromLocalFile(MediaFile("short1.ts")).toString();
  QElapsedTimer t;
  t.start();
  // Capitals still take the site's path; the wait limit is replaced.
  panel->Play(QStringLiteral("HTTP://LOCALHOST/watch?v=pls"), QString(), QString(), 0);
  const qint64 took = t.elapsed();
  EXPECT_LT(took, 9000) << "the page should resolve long before the time-out";
  EXPECT_EQ(server->Requests().size() > 0 ? server->Requests().front() : "", "/watch?v=pls");
  EXPECT_EQ(CurrentMrl(*panel).toStdString(), subItem.toStdString());
  ASSERT_TRUE(WaitFor([&] { return panel->IsPlaying(); }, 5000));
  // The posted events arrive after the call: the page's end, then the sub-item as media.
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const auto &e : events)
          if (e == "media " + subItem.toStdString())
            return true;
        return false;
      },
      3000));
  auto end = std::find(events.begin(), events.end(), "end");
  auto sub = std::find(events.begin(), events.end(), "media " + subItem.toStdString());
  EXPECT_TRUE(end != events.end() && end < sub) << "the page ends before its sub-item plays";
  std::printf("[ info ] page resolved and sub-item started in %lld ms\n",
              static_cast<long long>(took));
}

TEST_F(PlayLoopback, PageThatNeverEndsGivesUpAfterTheResolveTimeOut) {
  QElapsedTimer t;
  t.start();
  panel->Play(QStringLiteral("http://localhost/watch?v=hang"));
  const qint64 took = t.elapsed();
  // 1000 polls of 10 ms, after an open that costs up to about a second.
  EXPECT_GE(took, 10000);
  EXPECT_LT(took, 14000);
  EXPECT_EQ(CurrentMrl(*panel).toStdString(), "http://localhost/watch?v=hang");
  std::printf("[ info ] gave up after %lld ms\n", static_cast<long long>(took));
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
