// DemoOrvaneMediaListPlayer: a video panel with a seek bar and a time label, a play list of
// five test media, an event log and buttons that drive the play list.
#include <QApplication>

#include "MainFormUnit.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  TMainForm mainForm;
  mainForm.show();
  return app.exec();
}
