// OrvaneReports: where the reports of missing libvlc functions go. A slot whose function the
// loaded libvlc lacks holds a substitute that reports "name require libvlc version" (or
// "name is missing in libvlc version") through the sink installed here. No Qt here.
#pragma once

#include <string>

#include "OrvaneExport.h"

namespace Orvane {

/// Receives the text of a missing-function report. A GUI toolkit installs one that shows a
/// message box captioned "libvlc"; it returns when the user has closed it.
using TReportSink = void (*)(const std::string &text);

/// Installs the sink for missing-function reports; null restores the default.
/// The default writes the text and a line end to standard output and ends the program with
/// a non-zero exit code (Windows GUI programs get a message box instead).
ORVANE_CORE_EXPORT void SetReportSink(TReportSink sink);
/// The sink in use.
ORVANE_CORE_EXPORT TReportSink GetReportSink();
/// Exit code of a console program ended by a missing-function report.
constexpr int REPORT_EXIT_CODE = 3;

} // namespace Orvane
