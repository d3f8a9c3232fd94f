// What tells one fake variant from another, compiled per variant with its texts.
#include "FakeControl.h"

extern "C" const char *fake_variant() { return FAKE_VARIANT_NAME; }
extern "C" const char *fake_version_text() { return FAKE_VERSION_VALUE; }
