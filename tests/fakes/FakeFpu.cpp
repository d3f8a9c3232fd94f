// The processor's floating-point control as it stood when the fake was loaded: the loader
// must mask the invalid-operation and precision exceptions before it loads libvlc, whose
// own initialisation already runs with them.
//
// Control (FakeControls.def; a test calls FakeApi::fake_fpu_at_load(...)):
//   void fake_fpu_at_load(unsigned *x87, unsigned *mxcsr)
//        the x87 control word and MXCSR read while the library was being loaded; both 0 on
//        processors other than x86
#include "FakeControl.h"

namespace {

unsigned x87AtLoad = 0;
unsigned mxcsrAtLoad = 0;

// Runs while the library is being loaded (dlopen, LoadLibrary), before anything calls it.
struct CaptureAtLoad {
  CaptureAtLoad() {
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
    unsigned short cw = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    unsigned int csr = 0;
    __asm__ __volatile__("stmxcsr %0" : "=m"(csr));
    x87AtLoad = cw;
    mxcsrAtLoad = csr;
#endif
  }
} captureAtLoad;

} // namespace

extern "C" void fake_fpu_at_load(unsigned *x87, unsigned *mxcsr) {
  if (x87)
    *x87 = x87AtLoad;
  if (mxcsr)
    *mxcsr = mxcsrAtLoad;
}
