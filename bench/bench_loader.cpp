// The cost of loading the real libvlc: the whole loader (libvlccore and libvlc opened, the
// version read, the 296 lookups) against opening the same two libraries alone.
//
// A library is opened for real only once per process (later dlopen calls only count
// references), so each measurement runs in a fresh child process: this program runs itself
// with --child=dlopen or --child=load, the child times just that work with a steady clock
// and writes the nanoseconds to a pipe. Process start-up is thus left out of both figures,
// and the two kinds of child alternate, so that a change in machine load hits both alike.
// The lookup phase alone is measured in this process as well: FillEntryPoints repeated on
// the loaded libvlc (each run looks every export up again, as the loader does once).
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "OrvaneEntryTable.h"
#include "OrvaneUnit.h"

extern char **environ;

namespace {

std::string self;

int RunChild(const char *mode) {
  // Paths are found before the clock starts: both kinds of child open the same two files.
  const std::string dir = Orvane::GetInstallDir();
  const std::string core = dir + "/" + Orvane::GetLibraryFileName(dir, "libvlccore");
  const std::string vlc = dir + "/" + Orvane::GetLibraryFileName(dir, "libvlc");
  const auto start = std::chrono::steady_clock::now();
  bool ok = false;
  if (std::strcmp(mode, "find") == 0) {
    // What the loader does before opening anything: the file names and the word size.
    ok = !Orvane::GetLibraryFileName(dir, "libvlccore").empty() &&
         !Orvane::GetLibraryFileName(dir, "libvlc").empty() &&
         Orvane::GetLibraryBitness(vlc) == Orvane::GetProgramBitness();
  } else if (std::strcmp(mode, "dlopen") == 0) {
    // Opened the way the loader opens them.
    ok = dlopen(core.c_str(), RTLD_NOW | RTLD_GLOBAL) && dlopen(vlc.c_str(), RTLD_NOW | RTLD_GLOBAL);
  } else if (std::strcmp(mode, "load") == 0) {
    Orvane::LoadLibVlc(dir);
    ok = Orvane::LibVlcLastError.empty();
  }
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start).count();
  std::printf("%lld\n", static_cast<long long>(ns));
  return ok ? 0 : 1;
}

// Runs one child and returns the time it measured, in seconds; negative on failure.
double TimeChild(const char *mode) {
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string arg = std::string("--child=") + mode;
  char *argv[] = {const_cast<char *>(self.c_str()), const_cast<char *>(arg.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buf[64];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0)
    out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (rc != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return std::strtod(out.c_str(), nullptr) / 1e9;
}

// Iteration time: the whole load. Counters: the opening alone, the finding of the files
// alone (each in a child of its own) and the share that the whole load adds to the opening.
void BM_WholeLoadVsDlopen(benchmark::State &state) {
  double findTotal = 0, dlopenTotal = 0, loadTotal = 0;
  for (auto _ : state) {
    const double f = TimeChild("find");
    const double d = TimeChild("dlopen");
    const double l = TimeChild("load");
    if (f < 0 || d < 0 || l < 0) {
      state.SkipWithError("child failed");
      return;
    }
    findTotal += f;
    dlopenTotal += d;
    loadTotal += l;
    state.SetIterationTime(l);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["find_us"] = findTotal / iterations * 1e6;
  state.counters["dlopen_us"] = dlopenTotal / iterations * 1e6;
  state.counters["load_us"] = loadTotal / iterations * 1e6;
  state.counters["added_pct"] = (loadTotal - dlopenTotal) / dlopenTotal * 100;
}
BENCHMARK(BM_WholeLoadVsDlopen)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

// The filling procedure of the loader on the loaded libvlc: 295 lookups (libvlc_get_version
// was looked up before the version check). Against dlopen_us above this is the share that
// the lookups add.
void BM_LookupPhase(benchmark::State &state) {
  Orvane::LoadLibVlcDefault();
  if (!Orvane::LibVlcLastError.empty()) {
    state.SkipWithError(Orvane::LibVlcLastError.c_str());
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(Orvane::FillEntryPoints());
  state.counters["lookups"] = Orvane::EntryPointCount - 1;
}
BENCHMARK(BM_LookupPhase)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--child=", 8) == 0)
      return RunChild(argv[i] + 8);
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  self = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(argv[0]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
