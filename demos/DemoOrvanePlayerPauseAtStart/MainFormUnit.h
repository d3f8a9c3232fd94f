// The demo's one window: an edit box with the media location, the player panel and "Play".
#pragma once

#include <QWidget>

#include <cstdint>

#include "ui_MainFormUnit.h"

class QCloseEvent;

/// The main form. Its published parts (mrlEdit, player, playButton) come from the form file.
class TMainForm : public QWidget, public Ui::MainForm {
  Q_OBJECT
public:
  explicit TMainForm(QWidget *parent = nullptr);

  /// Start-up: caption suffix, the test path into the edit box, and play it.
  void FormCreate(QObject *Sender);
  /// Stops the player, waiting at most about one second.
  void FormClose(QObject *Sender);
  /// Resumes a paused player.
  void playButtonClick(QObject *Sender);
  /// Pauses once, at the first reported time above 500 ms.
  void playerMediaPlayerTimeChanged(QObject *Sender, int64_t time);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  /// True from start-up until the automatic pause has been issued.
  bool pauseAtStart = false;
};
