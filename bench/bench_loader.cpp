// The cost of loading the real libvlc: the whole loader as a program runs it
// (LoadLibVlcDefault: the directory and the two files found, libvlccore and libvlc opened,
// the version read, the 296 lookups) against opening the same two libraries alone.
//
// Two directories: the system's as it is, and a copy of it without the development links
// libvlc.so and libvlccore.so (links to every other entry), which is how a machine without
// libvlc's development package has it: the loader must find libvlc.so.N and libvlccore.so.N.
//
// A library is opened for real only once per process (later dlopen calls only count
// references), so each measurement runs in a fresh child process: this program runs itself
// with --child=dlopen or --child=load, the child times just that work with a steady clock
// and writes the nanoseconds to a pipe. Process start-up is thus left out of both figures,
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

int RunChild(const char *mode) {
  const bool load = std::strcmp(mode, "load") == 0;
  // The other kinds of child get the paths before the clock starts: they open the same two
  // files that the loader opens.
  std::string dir, core, vlc;
  if (!load) {
    dir = Orvane::GetInstallDir();
    core = dir + "/" + Orvane::GetLibraryFileName(dir, "libvlccore");
    vlc = dir + "/" + Orvane::GetLibraryFileName(dir, "libvlc");
  }
  const auto start = std::chrono::steady_clock::now();
  bool ok = false;
  if (std::strcmp(mode, "find") == 0) {
    // What the loader does before opening anything: the directory, the file names and the
    // word size.
    const std::string found = Orvane::GetInstallDir();
    ok = !Orvane::GetLibraryFileName(found, "libvlccore").empty() &&
         !Orvane::GetLibraryFileName(found, "libvlc").empty() &&
         Orvane::GetLibraryBitness(vlc) == Orvane::GetProgramBitness();
  } else if (std::strcmp(mode, "dlopen") == 0) {
    // Opened the way the loader opens them.
    ok = dlopen(core.c_str(), RTLD_NOW | RTLD_GLOBAL) && dlopen(vlc.c_str(), RTLD_NOW | RTLD_GLOBAL);
  } else if (load) {
    Orvane::LoadLibVlcDefault();
    ok = Orvane::LibVlcLastError.empty();
  }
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
  std::vector<double> finds, dlopens, loads, ratios;
  for (auto _ : state) {
    const double f = TimeChild("find");
    const double d = TimeChild("dlopen");
    const double l = TimeChild("load");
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
