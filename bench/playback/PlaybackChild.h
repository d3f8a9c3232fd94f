// What the two playback children share: a 640x360 top-level window at (0, 0) with a black
// background, its arguments, and the report of the video area to the benchmark driver.
//
//   <child> <media file> [start options...]
//
// The child plays the file once with the media option ":avcodec-hw=none", writes the global
// geometry of its video area to stdout as "area x y w h" once the window is shown, then
// "played <steady clock ns>" once its play call has returned, and ends with 0 at the end of
// the media (1: bad arguments, 2: libvlc error, 3: time limit).
#pragma once

#include <QApplication>
#include <QPalette>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace PlaybackChild {

constexpr int WindowWidth = 640;
constexpr int WindowHeight = 360;
/// The media option both children give: decoding in software, as on a machine without GPU.
inline const char *const MediaOption = ":avcodec-hw=none";
/// A child that neither ends nor fails within this time gives up (exit code 3).
constexpr int TimeLimitMs = 120000;

struct Arguments {
  std::string media;
  std::vector<std::string> startOptions;
};

inline bool Parse(int argc, char **argv, Arguments &args) {
  if (argc < 2)
    return false;
  args.media = argv[1];
  for (int i = 2; i < argc; ++i)
    args.startOptions.emplace_back(argv[i]);
  return true;
}

/// The top-level window: black, 640x360, at (0, 0) of a display without window manager.
inline void SetUpWindow(QWidget &window) {
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, Qt::black);
  window.setPalette(pal);
  window.setAutoFillBackground(true);
  window.setGeometry(0, 0, WindowWidth, WindowHeight);
}

/// Writes the video area's global geometry for the driver, which watches it for the first
/// picture.
inline void ReportArea(QWidget &area) {
  const QPoint origin = area.mapToGlobal(QPoint(0, 0));
  std::printf("area %d %d %d %d\n", origin.x(), origin.y(), area.width(), area.height());
  std::fflush(stdout);
}

/// Tells the driver when the play call has returned, on the steady clock that it starts from.
inline void ReportPlayed() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count();
  std::printf("played %lld\n", static_cast<long long>(ns));
  std::fflush(stdout);
}

/// Ends the program with code 3 if the media has not ended by then.
inline void ArmTimeLimit() {
  QTimer::singleShot(TimeLimitMs, qApp, [] { QCoreApplication::exit(3); });
}

} // namespace PlaybackChild
