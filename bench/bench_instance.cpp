// The cost of one libvlc instance of the real libvlc, started and released: with the
// argument vector that a player's wrapper builds, against the same vector with the libvlc
// folder first and "--no-overlay", as it was built before. libvlc from 1.1.0 on takes a
// first argument for an item to play, and with one it starts a play list, an audio output
// and a preparser. The "resident_kb" counter is how much the process grew while the
// instance lived (from /proc/self/statm).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "OrvaneClassUnit.h"
#include "OrvaneUnit.h"

namespace {

// The options that a player with its defaults gives its wrapper.
const std::vector<std::string> PlayerOptions = {"--drop-late-frames", "--spu", "--osd",
                                                "--no-video-on-top", "--no-overlay",
                                                "--no-snapshot-preview"};

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_WrapperInstance(benchmark::State &state) {
  Orvane::LoadLibVlcDefault();
  if (!Orvane::LibVlcLastError.empty()) {
    state.SkipWithError(Orvane::LibVlcLastError.c_str());
    return;
  }
  double grown = 0;
  for (auto _ : state) {
    const long before = ResidentKb();
    Orvane::TOrvane wrapper;
    for (const std::string &o : PlayerOptions)
      wrapper.AddStartOption(o);
    benchmark::DoNotOptimize(wrapper.GetInstanceHandle());
    grown += ResidentKb() - before;
  }
  state.counters["resident_kb"] = grown / static_cast<double>(state.iterations());
}

void BM_FolderFirstInstance(benchmark::State &state) {
  Orvane::LoadLibVlcDefault();
  if (!Orvane::LibVlcLastError.empty()) {
    state.SkipWithError(Orvane::LibVlcLastError.c_str());
    return;
  }
  std::vector<const char *> argv = {Orvane::LibVlcDir.c_str(), "--ignore-config",
                                    "--intf=dummy", "--quiet"};
  for (const std::string &o : PlayerOptions)
    argv.push_back(o.c_str());
  argv.push_back("--sub-filter=logo:marq");
  argv.push_back("--sub-source=marq");
  double grown = 0;
  for (auto _ : state) {
    const long before = ResidentKb();
    libvlc_instance_t *instance =
        Orvane::libvlc_new(static_cast<int>(argv.size()), argv.data());
    grown += ResidentKb() - before;
    if (instance)
      Orvane::libvlc_release(instance);
  }
  state.counters["resident_kb"] = grown / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_WrapperInstance)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FolderFirstInstance)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
