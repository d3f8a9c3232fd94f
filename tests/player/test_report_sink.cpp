// The GUI sink for missing-function reports, with the real libvlc 3 loaded: a substitute
// (a function only libvlc 4.0.0 has) called on another thread or on the GUI thread shows a
// message box captioned "libvlc" on the GUI thread. A caller on the GUI thread waits until it
// is closed; a caller on another thread returns at once, even while the GUI thread waits for
// it (as a stop or a detach waits for libvlc's thread).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "OrvanePlayerUnit.h"
#include "OrvaneUnit.h"
#include "support/TestApplication.h"

using namespace OrvaneTest;

namespace {

const ::testing::Environment *const appEnvironment = AddAppEnvironment("test_report_sink");

QMessageBox *OpenBox() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
      return box;
  return nullptr;
}

class GuiReportSink : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    App();
    Orvane::LoadLibVlcDefault();
    ASSERT_EQ(Orvane::LibVlcLastError, "");
    ASSERT_LT(Orvane::LibVlcVersion, Orvane::LIBVLC_V4_0_0);
  }
};

TEST_F(GuiReportSink, IsInstalledWhenTheLibraryLoads) {
  const Orvane::TReportSink onLoad = Orvane::GetReportSink();
  Orvane::InstallGuiReportSink(); // a second installation changes nothing
  EXPECT_EQ(Orvane::GetReportSink(), onLoad);
  Orvane::SetReportSink(nullptr);
  EXPECT_NE(Orvane::GetReportSink(), onLoad) << "the library's sink is not the default one";
  Orvane::InstallGuiReportSink();
  EXPECT_EQ(Orvane::GetReportSink(), onLoad);
}

// Looks for the report box from a timer, which the box's own modal loop runs; once the box
// has been up for a while, notes whether the caller still waits and clicks OK.
class BoxCloser {
public:
  explicit BoxCloser(std::function<bool()> callerReturned) : returned(std::move(callerReturned)) {
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
    timer.start();
  }
  int boxes = 0;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool onGuiThread = false, hasParent = true, modal = false, callerWaited = false;

private:
  void Tick() {
    QMessageBox *box = OpenBox();
    if (!box)
      return;
    if (box != current) {
      current = box;
      ++boxes;
      up.start();
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      onGuiThread = box->thread() == App().thread() && QThread::currentThread() == App().thread();
      hasParent = box->parentWidget() != nullptr;
      modal = box->isModal() && QApplication::activeModalWidget() == box;
      return;
    }
    if (up.elapsed() < 300)
      return;
    callerWaited = !returned();
    box->button(QMessageBox::Ok)->click();
  }
  std::function<bool()> returned;
  QTimer timer;
  QPointer<QMessageBox> current;
  QElapsedTimer up;
};

void ExpectReportBox(const BoxCloser &c, const QString &text, bool callerWaits) {
  EXPECT_EQ(c.boxes, 1);
  EXPECT_EQ(c.title, QStringLiteral("libvlc"));
  EXPECT_EQ(c.text, text);
  EXPECT_EQ(c.icon, QMessageBox::Critical);
  EXPECT_EQ(c.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_FALSE(c.hasParent);
  EXPECT_TRUE(c.modal);
  EXPECT_TRUE(c.onGuiThread) << "the box must live and run on the GUI thread";
  EXPECT_EQ(c.callerWaited, callerWaits)
      << (callerWaits ? "the substitute returned before the box was closed"
                      : "the substitute on another thread waited for the GUI thread");
}

TEST_F(GuiReportSink, SubstituteOnAnotherThreadNeverWaitsForTheGuiThread) {
  // Each call reports again; calls made while their box still waits join it.
  for (int round = 0; round < 2; ++round) {
    std::atomic<bool> returned{false};
    BoxCloser closer([&] { return returned.load(); });
    std::thread caller([&] {
      Orvane::libvlc_media_list_player_stop_async(nullptr);
      Orvane::libvlc_media_list_player_stop_async(nullptr);
      returned = true;
    });
    {
      // The GUI thread waits for the reporting thread without running its event loop.
      Watchdog watchdog(5, "a report from another thread while the GUI thread waits for it");
      caller.join();
    }
    EXPECT_TRUE(returned);
    EXPECT_EQ(OpenBox(), nullptr) << "the box comes from the GUI thread's event loop";
    ASSERT_TRUE(WaitFor([&] { return closer.boxes > 0 && OpenBox() == nullptr; }, 10000));
    Settle(100);
    ExpectReportBox(closer, "libvlc_media_list_player_stop_async require libvlc 4.0.0", false);
  }
}

TEST_F(GuiReportSink, SubstituteOnTheGuiThreadShowsAModalBox) {
  bool returned = false;
  BoxCloser closer([&] { return returned; });
  EXPECT_EQ(Orvane::libvlc_media_player_stop_async(nullptr), 0); // the neutral result
  returned = true;
  ExpectReportBox(closer, "libvlc_media_player_stop_async require libvlc 4.0.0", true);
}

} // namespace
