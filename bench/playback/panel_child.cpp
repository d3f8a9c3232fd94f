// The panel side of the playback benchmark: a TOrvanePlayer filling the window plays the
// media, with the given start options in StartOptions.
#include "PlaybackChild.h"

#include "OrvanePlayerUnit.h"

int main(int argc, char **argv) {
  PlaybackChild::Arguments args;
  if (!PlaybackChild::Parse(argc, argv, args))
    return 1;
  QApplication app(argc, argv);
  QWidget window;
  PlaybackChild::SetUpWindow(window);
  auto *player = new Orvane::TOrvanePlayer(&window);
  player->setGeometry(0, 0, PlaybackChild::WindowWidth, PlaybackChild::WindowHeight);
  QStringList options;
  for (const std::string &o : args.startOptions)
    options << QString::fromStdString(o);
  player->SetStartOptions(options);
  player->OnMediaPlayerEndReached = [](QObject *) { QCoreApplication::exit(0); };
  player->OnMediaPlayerEncounteredError = [](QObject *) { QCoreApplication::exit(2); };
  window.show();
  QTimer::singleShot(0, &window, [&] {
    PlaybackChild::ReportArea(*player);
    player->PlayWithOptions(QString::fromStdString(args.media),
                            {QString::fromLatin1(PlaybackChild::MediaOption)});
    PlaybackChild::ReportPlayed();
  });
  PlaybackChild::ArmTimeLimit();
  const int rc = app.exec();
  delete player; // stops and releases libvlc's player before the window goes
  return rc;
}
