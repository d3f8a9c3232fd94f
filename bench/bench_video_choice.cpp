// What it costs to tell whether OpenGL would render in software, which the panel asks once
// per process before its first libvlc instance: the X server's extensions on Qt's own
// connection (one round trip) and a look for a render device in /dev. Needs an X display
// (for example: tests/run_with_x.sh build/bench/bench_video_choice).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "OrvaneVideoOutput.h"

namespace {

void BM_ReadOpenGlEnvironment(benchmark::State &state) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    state.SkipWithError("needs Qt's xcb platform (an X display)");
    return;
  }
  bool software = false;
  for (auto _ : state) {
    const Orvane::TOpenGlEnvironment e = Orvane::ReadOpenGlEnvironment();
    software = Orvane::OpenGlRendersInSoftware(e);
    benchmark::DoNotOptimize(software);
  }
  state.counters["software"] = software ? 1 : 0;
}
BENCHMARK(BM_ReadOpenGlEnvironment)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
