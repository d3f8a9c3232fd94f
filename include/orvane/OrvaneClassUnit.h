// OrvaneClassUnit: the class unit, without Qt. The libvlc instance wrapper TOrvane
// (OrvaneInstance.h), the media wrapper TOrvaneMedia (OrvaneMedia.h) and the option types
// with their libvlc texts (OrvaneOptions.h), over the core unit.
#pragma once

#include "OrvaneUnit.h"
#include "OrvaneOptions.h"
#include "OrvaneInstance.h"
#include "OrvaneMedia.h"
