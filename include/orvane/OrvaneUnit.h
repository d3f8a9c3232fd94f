// OrvaneUnit: the core unit, without Qt. Finding and loading libvlc at run time
// (OrvaneLibVlc.h), the process-wide table of libvlc entry points (OrvaneEntryPoints.h),
// the reports of missing functions (OrvaneReports.h) and the text helpers (OrvaneText.h).
#pragma once

#include "OrvaneLibVlc.h"
#include "OrvaneReports.h"
#include "OrvaneEntryPoints.h"
#include "OrvaneText.h"
