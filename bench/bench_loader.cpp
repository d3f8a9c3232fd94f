// The cost of loading the real libvlc: the whole loader as a program runs it
// (LoadLibVlcDefault: the directory and the two files found, libvlccore and libvlc opened,
// the version read, the 296 lookups) against opening the same two libraries alone.
//
// Two directories: the system's as it is, and a copy of it without the development links
// libvlc.so and libvlccore.so (links to every other entry), which is how a machine without
// libvlc's development package has it: the loader must find libvlc.so.N and libvlccore.so.N.
//
// A library is opened for real only once per process (later dlopen calls only count
// references), so each measurement runs in a fresh child process, which times just that work
// with a steady clock and writes the nanoseconds to a pipe. The load and the opening alone
// run in bench_loader_child, a program built as a user's is (the shared library, its public
// API), so that both run in the same program image; the finding alone needs the loader's
// internals and runs in this program (--child=find). Process start-up is thus left out of both figures,
// and the two kinds of child alternate, so that a change in machine load hits both alike.
// The lookup phase alone is measured in this process as well: FillEntryPoints repeated on
// the loaded libvlc (each run looks every export up again, as the loader does once).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "OrvaneEntryTable.h"
#include "OrvaneUnit.h"
#include "OrvaneLoader.h"

extern char **environ;

namespace {

std::string self;

// The finding alone, in a child of this program (it needs the loader's internals): what the
// loader does before opening anything, the directory, the file names and the word size.
int RunFindChild() {
  const auto start = std::chrono::steady_clock::now();
  const std::string found = Orvane::GetInstallDir();
  const std::string vlc = Orvane::GetLibraryFileName(found, "libvlc");
  const bool ok = !Orvane::GetLibraryFileName(found, "libvlccore").empty() && !vlc.empty() &&
                  Orvane::GetLibraryBitness(found + "/" + vlc) == Orvane::GetProgramBitness();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start).count();
  std::printf("%lld\n", static_cast<long long>(ns));
  return ok ? 0 : 1;
}

// A copy of the system's libvlc directory without the development links: a link to every
// other entry. Made once, removed at exit; empty when it cannot be made.
class TDirectoryWithoutDevLinks {
public:
  const std::string &Path() {
    if (!made) {
      made = true;
      Make();
    }
    return path;
  }
  ~TDirectoryWithoutDevLinks() {
    for (const std::string &link : links)
      unlink(link.c_str());
    if (!path.empty())
      rmdir(path.c_str());
  }

private:
  void Make() {
    const std::string source = Orvane::GetInstallDir();
    char name[] = "/tmp/orvane-loader-XXXXXX";
    if (source.empty() || !mkdtemp(name))
      return;
    path = name;
    DIR *dir = opendir(source.c_str());
    if (!dir)
      return;
    while (const dirent *entry = readdir(dir)) {
      const std::string file = entry->d_name;
      if (file == "." || file == ".." || file == "libvlc.so" || file == "libvlccore.so")
        continue;
      const std::string link = path + "/" + file;
      if (symlink((source + "/" + file).c_str(), link.c_str()) == 0)
        links.push_back(link);
    }
    closedir(dir);
  }
  bool made = false;
  std::string path;
  std::vector<std::string> links;
};

TDirectoryWithoutDevLinks withoutDevLinks;

// Runs one child and returns the time it measured, in seconds; negative on failure.
double TimeChild(const std::vector<std::string> &args) {
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char *> argv;
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Iteration time: the whole load. Counters, as medians: the opening alone, the finding of
// the files alone (each in a child of its own), the whole load, and the ratio of the whole
// load to the opening of the same round, where a change of machine load hits both.
void BM_WholeLoadVsDlopen(benchmark::State &state, bool noDevLinks) {
  if (noDevLinks) {
    const std::string &dir = withoutDevLinks.Path();
    if (dir.empty()) {
      state.SkipWithError("cannot make the directory without development links");
      return;
    }
    setenv("ORVANE_LIBVLC_DIR", dir.c_str(), 1);
  } else {
    unsetenv("ORVANE_LIBVLC_DIR");
  }
  // The two files that the loader opens, found before the clock starts.
  const std::string dir = Orvane::GetInstallDir();
  const std::string core = dir + "/" + Orvane::GetLibraryFileName(dir, "libvlccore");
  const std::string vlc = dir + "/" + Orvane::GetLibraryFileName(dir, "libvlc");
  std::vector<double> finds, dlopens, loads, ratios;
  for (auto _ : state) {
    const double f = TimeChild({self, "--child=find"});
    const double d = TimeChild({ORVANE_BENCH_LOADER_CHILD, "dlopen", core, vlc});
    const double l = TimeChild({ORVANE_BENCH_LOADER_CHILD, "load"});
    if (f < 0 || d < 0 || l < 0) {
      state.SkipWithError("child failed");
      break;
    }
    finds.push_back(f);
    dlopens.push_back(d);
    loads.push_back(l);
    ratios.push_back(l / d);
    state.SetIterationTime(l);
  }
  unsetenv("ORVANE_LIBVLC_DIR");
  state.counters["find_us"] = Median(finds) * 1e6;
  state.counters["dlopen_us"] = Median(dlopens) * 1e6;
  state.counters["load_us"] = Median(loads) * 1e6;
  state.counters["load_x"] = Median(ratios);
}
BENCHMARK_CAPTURE(BM_WholeLoadVsDlopen, system_dir, false)
    ->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);
BENCHMARK_CAPTURE(BM_WholeLoadVsDlopen, without_dev_links, true)
    ->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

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
    if (std::strcmp(argv[i], "--child=find") == 0)
      return RunFindChild();
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  self = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(argv[0]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
