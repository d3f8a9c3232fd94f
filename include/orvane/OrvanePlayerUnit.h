// OrvanePlayerUnit: the component unit, on Qt 6 Widgets. The player panel TOrvanePlayer
// (OrvanePlayer.h), its mouse overlay (OrvaneMouseEventWinCtrl.h), the play-list component
// TOrvaneMediaList (OrvaneMediaList.h), their event types (OrvaneEventTypes.h) and the GUI
// report sink (OrvaneReportSinkQt.h), over the class unit.
#pragma once

#include "OrvaneClassUnit.h"
#include "OrvaneThreadSafeEvent.h"
#include "OrvaneEventTypes.h"
#include "OrvaneReportSinkQt.h"
#include "OrvaneMouseEventWinCtrl.h"
#include "OrvanePlayer.h"
#include "OrvaneMediaList.h"
