// Playback through the panel against a bare libvlc embed, as whole programs.
//
// Two child programs play the same generated media in the same 640x360 window:
// playback_panel_child (a TOrvanePlayer filling the window) and playback_bare_child (a native
// child widget handed to libvlc directly with libvlc_media_player_set_xwindow). Both get the
// same start options and the media option ":avcodec-hw=none"; both video widgets take the
// focus (Qt starts its accessibility bridge at the first focus, a cost of any program with a
// focusable widget, not of the panel). Per media and video output the
// two run in turn, in alternating order, so that a change of machine load hits both alike.
//
// Figures per run: TTFF, the time from starting the child to the first picture inside its
// video area of the framebuffer (the benchmark's own Xvfb writes its screen to a file, which
// is mapped and watched); CPU time (user + system) and peak RSS of the child, from wait4;
// the user-space instructions and cycles of all its threads, where the kernel offers
// performance counters (instructions hardly depend on the machine's load).
// And "to play": from the start to the return of the play call, as the child reports it, which
// tells the program's own start (libvlc's instance included) from libvlc's way to the picture.
// Each benchmark ends with the medians of both sides and the median of the paired ratios
// (panel / bare); the table at the end repeats them.
//
// Outputs: "x11" starts both with "--gl=none --gles2=none" (libvlc's X11 output); "default"
// gives no video option, so each side gets the output that it chooses by default: the bare
// embed libvlc's own (OpenGL, in software without a GPU), the panel the X11 outputs where
// OpenGL would render in software.
//
// Environment: ORVANE_BENCH_PLAYBACK_SECONDS (clip length, default 10),
// ORVANE_BENCH_PLAYBACK_ROUNDS (pairs per benchmark, default 5), ORVANE_BENCH_MEDIA_DIR (where
// the clips are made, default bench-media in the build folder), ORVANE_BENCH_VERBOSE=1 (the
// children's stderr is shown). Needs Xvfb and ffmpeg.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <linux/perf_event.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

int EnvInt(const char *name, int fallback) {
  const char *v = std::getenv(name);
  return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

std::string MediaDir() {
  const char *v = std::getenv("ORVANE_BENCH_MEDIA_DIR");
  return v && *v ? v : ORVANE_BENCH_MEDIA_DEFAULT_DIR;
}

bool Verbose() {
  const char *v = std::getenv("ORVANE_BENCH_VERBOSE");
  return v && *v == '1';
}

/// Runs a program and waits for it; its exit code, or -1.
int Run(const std::vector<std::string> &argv, bool quiet) {
  std::vector<char *> args;
  for (const std::string &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// ---------------------------------------------------------------------------------------
// The media
// ---------------------------------------------------------------------------------------

struct Media {
  const char *name;
  const char *file;
  const char *size;
  const char *format;
};

const Media MediaList[] = {
    {"sd_mp4", "sd.mp4", "640x360", "mp4"},
    {"sd_ts", "sd.ts", "640x360", "mpegts"},
    {"hd_mp4", "hd.mp4", "1920x1080", "mp4"},
};

/// Makes a clip of H.264 video (a moving test pattern) and AAC sound unless it exists.
bool MakeMedia(const Media &m, const std::string &path, int seconds) {
  struct stat st{};
  if (stat(path.c_str(), &st) == 0 && st.st_size > 0)
    return true;
  const std::string part = path + ".part";
  const std::string d = std::to_string(seconds);
  const std::vector<std::string> argv = {
      "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
      "-f", "lavfi", "-i", std::string("testsrc2=size=") + m.size + ":rate=25:duration=" + d,
      "-f", "lavfi", "-i", "sine=frequency=440:duration=" + d,
      "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "50",
      "-c:a", "aac", "-b:a", "96k", "-f", m.format, part};
  if (Run(argv, false) != 0)
    return false;
  return rename(part.c_str(), path.c_str()) == 0;
}

// ---------------------------------------------------------------------------------------
// The display and its framebuffer
// ---------------------------------------------------------------------------------------

uint32_t BigEndian32(const unsigned char *p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

/// An Xvfb of the benchmark's own, with its screen in a file (XWD format) mapped here.
class Display {
public:
  bool Start(std::string &error) {
    char dirTemplate[] = "/tmp/orvane-bench-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
      error = "mkdtemp failed";
      return false;
    }
    dir = dirTemplate;
    int fds[2];
    if (pipe(fds) != 0) {
      error = "pipe failed";
      return false;
    }
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> argv = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x720x24",
                                     "-fbdir", dir, "-br", "-nolisten", "tcp", "-noreset"};
    std::vector<char *> args;
    for (std::string &a : argv)
      args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      error = "cannot start Xvfb";
      return false;
    }
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty()) {
      error = "Xvfb gave no display number";
      return false;
    }
    name = ":" + number;
    return Map(error);
  }

  ~Display() {
    if (frame)
      munmap(frame, frameSize);
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (!dir.empty()) {
      unlink((dir + "/Xvfb_screen0").c_str());
      rmdir(dir.c_str());
    }
  }

  /// Whether any of a grid of points inside the area shows something other than black.
  bool ShowsPicture(int x, int y, int w, int h) const {
    constexpr int Columns = 16, Rows = 9, Threshold = 40;
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Columns; ++c) {
        const int px = x + (2 * c + 1) * w / (2 * Columns);
        const int py = y + (2 * r + 1) * h / (2 * Rows);
        if (px < 0 || py < 0 || px >= width || py >= height)
          continue;
        const unsigned char *p = pixels + size_t(py) * bytesPerLine + size_t(px) * 4;
        if (p[0] > Threshold || p[1] > Threshold || p[2] > Threshold)
          return true;
      }
    return false;
  }

  std::string name;

private:
  bool Map(std::string &error) {
    const std::string file = dir + "/Xvfb_screen0";
    const int fd = open(file.c_str(), O_RDONLY);
    struct stat st{};
    if (fd < 0 || fstat(fd, &st) != 0) {
      error = "cannot open " + file;
      return false;
    }
    frameSize = size_t(st.st_size);
    void *m = mmap(nullptr, frameSize, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (m == MAP_FAILED) {
      error = "cannot map " + file;
      return false;
    }
    frame = static_cast<unsigned char *>(m);
    // The XWD header: 25 big-endian 32-bit fields, then the window name, then the colours.
    const uint32_t headerSize = BigEndian32(frame);
    const uint32_t bitsPerPixel = BigEndian32(frame + 11 * 4);
    bytesPerLine = BigEndian32(frame + 12 * 4);
    const uint32_t colours = BigEndian32(frame + 19 * 4);
    width = int(BigEndian32(frame + 4 * 4));
    height = int(BigEndian32(frame + 5 * 4));
    pixels = frame + headerSize + colours * 12;
    if (bitsPerPixel != 32 || pixels + size_t(height) * bytesPerLine > frame + frameSize) {
      error = "unexpected framebuffer layout";
      return false;
    }
    return true;
  }

  std::string dir;
  pid_t pid = -1;
  unsigned char *frame = nullptr;
  size_t frameSize = 0;
  const unsigned char *pixels = nullptr;
  size_t bytesPerLine = 0;
  int width = 0, height = 0;
};

Display *display = nullptr;

// ---------------------------------------------------------------------------------------
// One run of a child
// ---------------------------------------------------------------------------------------

struct Sample {
  double ttff = 0; // s
  double cpu = 0;  // s
  double rssMiB = 0;
  double instructions = 0; // user space, all threads; 0 without performance counters
  double cycles = 0;
  double toPlay = 0; // s, from the start to the return of the play call
};

/// A hardware counter of a process and the threads it starts afterwards, user space only;
/// -1 where the kernel offers none (no PMU, perf_event_paranoid).
int OpenCounter(pid_t pid, uint64_t config) {
  perf_event_attr attr{};
  attr.size = sizeof attr;
  attr.type = PERF_TYPE_HARDWARE;
  attr.config = config;
  attr.exclude_kernel = 1;
  attr.exclude_hv = 1;
  attr.inherit = 1;
  return static_cast<int>(syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

/// The count, once the process has ended (its threads' counts are added as they end).
double ReadCounter(int fd) {
  uint64_t value = 0;
  if (fd < 0 || read(fd, &value, sizeof value) != sizeof value)
    value = 0;
  if (fd >= 0)
    close(fd);
  return double(value);
}

/// Runs a child on the media; false with the reason in error when it did not play through.
bool RunChild(const std::string &program, const std::string &media,
              const std::vector<std::string> &startOptions, Sample &sample, std::string &error) {
  std::vector<std::string> argv = {program, media};
  argv.insert(argv.end(), startOptions.begin(), startOptions.end());
  std::vector<char *> args;
  for (std::string &a : argv)
    args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> env = {"DISPLAY=" + display->name, "QT_QPA_PLATFORM=xcb"};
  for (char **e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 &&
        std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
      env.emplace_back(*e);
  std::vector<char *> envp;
  for (std::string &e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) {
    error = "pipe failed";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  if (!Verbose())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    error = "cannot start " + program;
    return false;
  }
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  // Opened once the child runs (posix_spawn returns after its exec): what the dynamic loader
  // does before that, the same for both children, is not counted.
  const int instructions = OpenCounter(pid, PERF_COUNT_HW_INSTRUCTIONS);
  const int cycles = OpenCounter(pid, PERF_COUNT_HW_CPU_CYCLES);

  // Read the child's lines ("area x y w h", then "played <steady clock ns>") and watch the
  // area until the first picture or the child's end.
  std::string out;
  int x = 0, y = 0, w = 0, h = 0;
  bool haveArea = false, pictured = false;
  long long playedNs = -1;
  auto readLines = [&] {
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
      out.append(buf, size_t(n));
    size_t nl;
    while ((nl = out.find('\n')) != std::string::npos) {
      const std::string line = out.substr(0, nl);
      out.erase(0, nl + 1);
      if (std::sscanf(line.c_str(), "area %d %d %d %d", &x, &y, &w, &h) == 4)
        haveArea = true;
      else
        std::sscanf(line.c_str(), "played %lld", &playedNs);
    }
  };
  int status = 0;
  rusage usage{};
  pid_t ended = 0;
  while (true) {
    readLines();
    if (haveArea && !pictured && display->ShowsPicture(x, y, w, h)) {
      pictured = true;
      sample.ttff = std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (pictured) {
      ended = wait4(pid, &status, 0, &usage);
      break;
    }
    ended = wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid)
      break;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  readLines();
  if (playedNs >= 0)
    sample.toPlay =
        double(playedNs - std::chrono::duration_cast<std::chrono::nanoseconds>(
                              start.time_since_epoch()).count()) / 1e9;
  close(fds[0]);
  sample.instructions = ReadCounter(instructions);
  sample.cycles = ReadCounter(cycles);
  if (ended != pid) {
    error = "lost the child";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = program.substr(program.rfind('/') + 1) + " ended with " +
            (WIFEXITED(status) ? "code " + std::to_string(WEXITSTATUS(status))
                               : "signal " + std::to_string(WTERMSIG(status)));
    return false;
  }
  if (!pictured) {
    error = "no picture appeared in the window";
    return false;
  }
  sample.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  sample.rssMiB = double(usage.ru_maxrss) / 1024.0;
  return true;
}

double Median(std::vector<double> v) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Summary {
  // TTFF ms, CPU s, RSS MiB, user instructions (G), user cycles (G), to play ms
  double panel[6], bare[6], ratio[6];
};
std::map<std::string, Summary> summaries;

void BM_Playback(benchmark::State &state, const Media &media, bool x11) {
  const std::string file = MediaDir() + "/" + media.file;
  if (!MakeMedia(media, file, EnvInt("ORVANE_BENCH_PLAYBACK_SECONDS", 10))) {
    state.SkipWithError("ffmpeg could not make the media");
    return;
  }
  const std::vector<std::string> options =
      x11 ? std::vector<std::string>{"--gl=none", "--gles2=none"} : std::vector<std::string>{};
  std::vector<Sample> panel, bare;
  bool panelFirst = true;
  for (auto _ : state) {
    Sample p, b;
    std::string error;
    const bool ok =
        panelFirst ? RunChild(ORVANE_BENCH_PANEL_CHILD, file, options, p, error) &&
                         RunChild(ORVANE_BENCH_BARE_CHILD, file, options, b, error)
                   : RunChild(ORVANE_BENCH_BARE_CHILD, file, options, b, error) &&
                         RunChild(ORVANE_BENCH_PANEL_CHILD, file, options, p, error);
    if (!ok) {
      state.SkipWithError(error.c_str());
      return;
    }
    panelFirst = !panelFirst;
    panel.push_back(p);
    bare.push_back(b);
    state.SetIterationTime(p.ttff);
  }
  Summary s{};
  auto figure = [&](int i, auto field) {
    std::vector<double> pv, bv, rv;
    for (size_t k = 0; k < panel.size(); ++k) {
      pv.push_back(field(panel[k]));
      bv.push_back(field(bare[k]));
      rv.push_back(field(bare[k]) > 0 ? field(panel[k]) / field(bare[k]) : 0);
    }
    s.panel[i] = Median(pv);
    s.bare[i] = Median(bv);
    s.ratio[i] = Median(rv);
  };
  figure(0, [](const Sample &x) { return x.ttff * 1000; });
  figure(1, [](const Sample &x) { return x.cpu; });
  figure(2, [](const Sample &x) { return x.rssMiB; });
  figure(3, [](const Sample &x) { return x.instructions / 1e9; });
  figure(4, [](const Sample &x) { return x.cycles / 1e9; });
  figure(5, [](const Sample &x) { return x.toPlay * 1000; });
  state.counters["ttff_ms"] = s.panel[0];
  state.counters["bare_ttff_ms"] = s.bare[0];
  state.counters["ttff_x"] = s.ratio[0];
  state.counters["cpu_s"] = s.panel[1];
  state.counters["bare_cpu_s"] = s.bare[1];
  state.counters["cpu_x"] = s.ratio[1];
  state.counters["rss_MiB"] = s.panel[2];
  state.counters["bare_rss_MiB"] = s.bare[2];
  state.counters["rss_x"] = s.ratio[2];
  state.counters["to_play_ms"] = s.panel[5];
  state.counters["bare_to_play_ms"] = s.bare[5];
  if (s.bare[3] > 0) {
    state.counters["instr_x"] = s.ratio[3];
    state.counters["cycles_x"] = s.ratio[4];
  }
  summaries[std::string(media.name) + (x11 ? " x11" : " default")] = s;
}

void PrintSummary() {
  if (summaries.empty())
    return;
  std::printf("\nmedians, panel / bare (paired ratio)\n");
  std::printf("%-16s %24s %24s %26s %24s %24s %16s\n", "media output", "TTFF ms", "CPU s",
              "peak RSS MiB", "user instr. G", "user cycles G", "to play ms");
  for (const auto &[name, s] : summaries)
    std::printf("%-16s %7.0f /%7.0f (%5.3fx) %7.2f /%7.2f (%5.3fx) %7.1f /%7.1f (%5.3fx)"
                " %7.2f /%7.2f (%5.3fx) %7.2f /%7.2f (%5.3fx) %7.0f /%7.0f\n",
                name.c_str(), s.panel[0], s.bare[0], s.ratio[0], s.panel[1], s.bare[1],
                s.ratio[1], s.panel[2], s.bare[2], s.ratio[2], s.panel[3], s.bare[3], s.ratio[3],
                s.panel[4], s.bare[4], s.ratio[4], s.panel[5], s.bare[5]);
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  std::string error;
  Display xvfb;
  if (!xvfb.Start(error)) {
    std::fprintf(stderr, "bench_playback: %s\n", error.c_str());
    return 1;
  }
  display = &xvfb;
  mkdir(MediaDir().c_str(), 0755);
  const int rounds = EnvInt("ORVANE_BENCH_PLAYBACK_ROUNDS", 5);
  for (const Media &m : MediaList)
    for (bool x11 : {true, false})
      benchmark::RegisterBenchmark((std::string("Playback/") + m.name + (x11 ? "/x11" : "/default")).c_str(),
                                   [&m, x11](benchmark::State &s) { BM_Playback(s, m, x11); })
          ->Iterations(rounds)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
