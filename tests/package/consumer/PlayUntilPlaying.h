// Plays a file through a player and ends the event loop with 0 as soon as libvlc reports
// the Playing state or a playback time, with 1 on an error or after 20 s without either.
#pragma once

#include <QApplication>
#include <QTimer>

#include <cinttypes>
#include <cstdio>

#include "OrvanePlayerUnit.h"

inline int PlayUntilPlaying(QApplication &app, Orvane::TOrvanePlayer &player, const char *path) {
  int result = 1;
  auto finish = [&](int code, const char *what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
    result = code;
    app.exit(code);
  };
  player.OnMediaPlayerPlaying = [&](QObject *) { finish(0, "Playing"); };
  player.OnMediaPlayerTimeChanged = [&](QObject *, int64_t time) {
    std::printf("time %" PRId64 " ms\n", time);
    finish(0, "time event");
  };
  player.OnMediaPlayerEncounteredError = [&](QObject *) {
    std::fprintf(stderr, "error: %s\n", player.LastError.c_str());
    finish(1, "error");
  };
  QTimer::singleShot(20000, &app, [&] { finish(1, "no Playing state and no time event in 20 s"); });
  player.window()->show();
  player.Play(QString::fromLocal8Bit(path));
  app.exec();
  // Nothing more from libvlc once the answer is known.
  player.OnMediaPlayerPlaying = nullptr;
  player.OnMediaPlayerTimeChanged = nullptr;
  player.OnMediaPlayerEncounteredError = nullptr;
  return result;
}
