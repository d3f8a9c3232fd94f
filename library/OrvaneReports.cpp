// Reports of libvlc functions that the loaded libvlc lacks, through a replaceable sink.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "OrvaneUnit.h"
#include "OrvaneLoader.h"
#include "platform/Platform.h"

namespace Orvane {

namespace {

// A console program writes the line and ends; ending with exit code 0 would report the
// failure as success, hence REPORT_EXIT_CODE. A GUI program on Windows gets a message box.
void DefaultReportSink(const std::string &text) {
  if (!PlatformIsConsoleProgram() && PlatformShowReportBox(text))
    return;
  std::fputs(text.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
  std::exit(REPORT_EXIT_CODE);
}

// Substitutes may run on libvlc's threads while a GUI installs its sink.
std::atomic<TReportSink> reportSink{nullptr};

void Report(const std::string &text) {
  TReportSink sink = reportSink.load(std::memory_order_acquire);
  (sink ? sink : DefaultReportSink)(text);
}

} // namespace

void SetReportSink(TReportSink sink) { reportSink.store(sink, std::memory_order_release); }

TReportSink GetReportSink() {
  TReportSink sink = reportSink.load(std::memory_order_acquire);
  return sink ? sink : DefaultReportSink;
}

void ReportRequiredVersion(const std::string &name, const std::string &version) {
  Report(name + " require libvlc " + version);
}

void ReportRemovedEntryPoint(const std::string &name, const std::string &version) {
  Report(name + " is missing in libvlc " + version);
}

} // namespace Orvane
