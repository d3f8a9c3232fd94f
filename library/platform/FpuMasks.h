// The floating-point exception masks that libvlc runs with: the same on every OS for x86
// processors with a GNU-compatible compiler.
#pragma once

namespace Orvane {

/// Masks the invalid-operation and precision exceptions: bits 0 and 5 of the x87 control
/// word are set (the other bits stay), and with SSE the six exception-mask bits of MXCSR
/// (bits 7 to 12) take the x87 word's six mask bits. Nothing on other processors.
inline void MaskX86FpuExceptions(bool hasSse) {
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
  unsigned short cw = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  cw = static_cast<unsigned short>(cw | 0x21);
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
  if (hasSse) {
    unsigned int mxcsr = 0;
    __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr));
    mxcsr = (mxcsr & ~(0x3Fu << 7)) | ((static_cast<unsigned int>(cw) & 0x3Fu) << 7);
    __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr));
  }
#else
  (void)hasSse;
#endif
}

} // namespace Orvane
