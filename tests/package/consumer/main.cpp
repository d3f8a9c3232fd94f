// orvane_consumer <media file>: a form with a player made in code plays the file with dummy
// outputs; exits 0 when it plays (see PlayUntilPlaying.h).
#include <QApplication>
#include <QWidget>
#include <cstdio>

#include "OrvanePlayerUnit.h"
#include "PlayUntilPlaying.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <media file>\n", argv[0]);
    return 2;
  }
  // The panel shows its video inside a form, as a form's component does.
  QWidget form;
  form.resize(340, 260);
  Orvane::TOrvanePlayer player(&form);
  player.setGeometry(10, 10, 320, 240);
  // libvlc resets the video output of a player bound to a window to automatic, so the
  // OpenGL outputs are ruled out as well: libvlc then takes its plain X11 output.
  player.SetStartOptions({"--vout=dummy", "--aout=dummy", "--gl=none", "--gles2=none"});
  return PlayUntilPlaying(app, player, argv[1]);
}
