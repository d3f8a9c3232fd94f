// The GUI sink for missing-function reports, with the real libvlc 3 loaded: a substitute
// (a function only libvlc 4.0.0 has) called on another thread or on the GUI thread shows a
// message box captioned "libvlc" on the GUI thread, and the caller waits until it is closed.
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

void ExpectReportBox(const BoxCloser &c, const QString &text) {
  EXPECT_EQ(c.boxes, 1);
  EXPECT_EQ(c.title, QStringLiteral("libvlc"));
  EXPECT_EQ(c.text, text);
  EXPECT_EQ(c.icon, QMessageBox::Critical);
  EXPECT_EQ(c.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_FALSE(c.hasParent);
  EXPECT_TRUE(c.modal);
  EXPECT_TRUE(c.onGuiThread) << "the box must live and run on the GUI thread";
  EXPECT_TRUE(c.callerWaited) << "the substitute returned before the box was closed";
}

TEST_F(GuiReportSink, SubstituteOnAnotherThreadWaitsForTheBoxOnTheGuiThread) {
  // Each call reports again.
  for (int round = 0; round < 2; ++round) {
    std::atomic<bool> returned{false};
    BoxCloser closer([&] { return returned.load(); });
    std::thread caller([&] {
      Orvane::libvlc_media_list_player_stop_async(nullptr);
      returned = true;
    });
    const bool done = WaitFor([&] { return returned.load(); }, 15000);
    if (!done)
      std::abort(); // the caller would wait forever: nothing sensible to join
    caller.join();
    ExpectReportBox(closer, "libvlc_media_list_player_stop_async require libvlc 4.0.0");
    EXPECT_EQ(OpenBox(), nullptr);
  }
}

TEST_F(GuiReportSink, SubstituteOnTheGuiThreadShowsAModalBox) {
  bool returned = false;
  BoxCloser closer([&] { return returned; });
  EXPECT_EQ(Orvane::libvlc_media_player_stop_async(nullptr), 0); // the neutral result
  returned = true;
  ExpectReportBox(closer, "libvlc_media_player_stop_async require libvlc 4.0.0");
}

} // namespace
