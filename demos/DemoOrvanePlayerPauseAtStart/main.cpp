// DemoOrvanePlayerPauseAtStart: plays a test file as soon as the window opens and pauses it
// once the playback time passes 500 ms; "Play" resumes.
#include <QApplication>

#include "MainFormUnit.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  TMainForm mainForm;
  mainForm.show();
  return app.exec();
}
