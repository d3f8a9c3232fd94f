// The GUI sink for missing-function reports: a modal message box captioned "libvlc" with an
// error icon and an OK button, always shown on the GUI thread. On the GUI thread the report
// returns when the user has closed the box. A substitute may run on one of libvlc's threads
// while the GUI thread waits for that very thread (a stop, a detach), so a report from
// another thread never waits for the GUI thread: its box is queued there and the report
// returns at once. While a box queued that way is waiting or open, the same text from
// another thread joins it instead of queueing one more box (a substitute called for every
// event would otherwise pile boxes up). Without a QApplication the sink that was in place
// before applies (the console form: the line on standard output, then the program ends).
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "OrvanePlayerUnit.h"
#include "OrvaneUnit.h"

namespace Orvane {

namespace {

std::atomic<TReportSink> fallbackSink{nullptr};

void ShowReportBox(const std::string &text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("libvlc"), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.exec();
}

// The texts of the boxes queued from other threads that are still waiting or open.
std::mutex queuedLock;
std::set<std::string> queuedTexts;

void ShowQueuedReportBox(const std::string &text) {
  struct Done {
    const std::string &text;
    ~Done() {
      std::lock_guard<std::mutex> guard(queuedLock);
      queuedTexts.erase(text);
    }
  } done{text};
  ShowReportBox(text);
}

void GuiReportSink(const std::string &text) {
  QApplication *app = qobject_cast<QApplication *>(QCoreApplication::instance());
  if (!app || QCoreApplication::closingDown()) {
    // GetReportSink gave the default sink at installation when none was set, so this is
    // never null.
    fallbackSink.load(std::memory_order_acquire)(text);
    return;
  }
  if (QThread::currentThread() == app->thread()) {
    ShowReportBox(text);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(queuedLock);
    if (!queuedTexts.insert(text).second)
      return;
  }
  QMetaObject::invokeMethod(app, [text] { ShowQueuedReportBox(text); }, Qt::QueuedConnection);
}

// Installed when the component library is loaded, before main runs: a program that sets a
// sink of its own later keeps it, and the check for a QApplication is made at report time.
const bool installedOnLoad = (InstallGuiReportSink(), true);

} // namespace

void InstallGuiReportSink() {
  TReportSink current = GetReportSink();
  if (current == GuiReportSink)
    return;
  fallbackSink.store(current, std::memory_order_release);
  SetReportSink(GuiReportSink);
}

} // namespace Orvane
