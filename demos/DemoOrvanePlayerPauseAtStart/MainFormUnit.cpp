#include "MainFormUnit.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {

/// Which build runs: toolkit, operating system and word size, e.g. " Qt LINUX" and "64".
QString BuildCaption() {
#if defined(Q_OS_WIN)
  const char *os = "WIN";
#elif defined(Q_OS_MACOS)
  const char *os = "MAC";
#elif defined(Q_OS_LINUX)
  const char *os = "LINUX";
#else
  const char *os = "UNIX";
#endif
  return QStringLiteral(" Qt ") + QLatin1String(os);
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QWidget(parent) {
  setupUi(this);
  // uic applies only the size of a top-level form; the designed position is set here.
  move(367, 135);
  // The form's event bindings, then its OnCreate.
  player->OnMediaPlayerTimeChanged = [this](QObject *Sender, int64_t time) {
    playerMediaPlayerTimeChanged(Sender, time);
  };
  connect(playButton, &QPushButton::clicked, this, [this] { playButtonClick(playButton); });
  FormCreate(this);
}

void TMainForm::FormCreate(QObject *) {
  setWindowTitle(windowTitle() + BuildCaption());
  setWindowTitle(windowTitle() + QStringLiteral(" x") +
                 QString::number(static_cast<int>(sizeof(void *) * 8)));
  // Set before playback is requested: the first time event may follow at once.
  pauseAtStart = true;
#if defined(Q_OS_WIN)
  mrlEdit->setText(QStringLiteral("..\\..\\_testFiles\\test.ts"));
#else
  mrlEdit->setText(QStringLiteral("../../_testFiles/test.ts"));
#endif
  player->Play(mrlEdit->text());
}

void TMainForm::FormClose(QObject *) { player->Stop(1000); }

void TMainForm::closeEvent(QCloseEvent *event) {
  FormClose(this);
  QWidget::closeEvent(event);
}

void TMainForm::playButtonClick(QObject *) { player->Resume(); }

void TMainForm::playerMediaPlayerTimeChanged(QObject *, int64_t time) {
  if (pauseAtStart && time > 500) {
    // Cleared whether or not the pause takes effect: the demo pauses by itself only once.
    pauseAtStart = false;
    player->Pause();
  }
}
