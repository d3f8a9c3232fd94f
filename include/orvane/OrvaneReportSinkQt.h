// OrvaneReportSinkQt: the GUI sink for the reports of missing libvlc functions.
#pragma once

#include "OrvaneExport.h"

namespace Orvane {

/// Installs the GUI sink for missing-function reports: a message box captioned "libvlc",
/// shown on the GUI thread. A report on the GUI thread returns when the box is closed; one
/// from another thread never waits for the GUI thread: its box is queued there (the same
/// text joins a box still waiting or open) and it returns at once. Without a
/// QApplication the console form applies. The player unit installs it on load.
ORVANE_QT_EXPORT void InstallGuiReportSink();

} // namespace Orvane
