// The GUI sink for missing-function reports: a modal message box captioned "libvlc" with an
// error icon and an OK button, always shown on the GUI thread. A substitute may run on one of
// libvlc's threads; that thread waits until the user has closed the box, as it would wait for
// a modal box of its own. Without a QApplication the sink that was in place before applies
// (the console form: the line on standard output, then the program ends).
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <QThread>

#include <atomic>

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

void GuiReportSink(const std::string &text) {
  QApplication *app = qobject_cast<QApplication *>(QCoreApplication::instance());
  if (!app || QCoreApplication::closingDown()) {
    // GetReportSink gave the default sink at installation when none was set, so this is
    // never null.
    fallbackSink.load(std::memory_order_acquire)(text);
    return;
  }
  if (QThread::currentThread() == app->thread())
    ShowReportBox(text);
  else
    QMetaObject::invokeMethod(app, [&text] { ShowReportBox(text); },
                              Qt::BlockingQueuedConnection);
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
