// A call through an entry-point slot against a direct call of the same function.
//
// The program is linked against the fake libvlc 3.0.18 (tests/fakes), so the direct call
// goes through the dynamic linker's PLT as any linked program's would; the loader then loads
// that same file, so the slot holds the very same function. The function is a small table
// read that records nothing.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "OrvaneUnit.h"

#if defined(BENCH_DIRECT_FAKE)

namespace {

bool Load() {
  Orvane::LoadLibVlc(ORVANE_FAKES_DIR "/v3_0_18");
  return Orvane::LibVlcLastError.empty() &&
         reinterpret_cast<void *>(Orvane::libvlc_audio_equalizer_get_band_frequency) ==
             reinterpret_cast<void *>(&::libvlc_audio_equalizer_get_band_frequency);
}

void BM_DirectCall(benchmark::State &state) {
  unsigned i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(::libvlc_audio_equalizer_get_band_frequency(i++ & 7));
}
BENCHMARK(BM_DirectCall);

void BM_SlotCall(benchmark::State &state) {
  if (!Load()) {
    state.SkipWithError("the slot does not hold the linked function");
    return;
  }
  unsigned i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(Orvane::libvlc_audio_equalizer_get_band_frequency(i++ & 7));
}
BENCHMARK(BM_SlotCall);

} // namespace

BENCHMARK_MAIN();

#else
int main() {
  std::puts("bench_slot_call needs the fake libvlc builds (ORVANE_BUILD_TESTS=ON)");
  return 0;
}
#endif
