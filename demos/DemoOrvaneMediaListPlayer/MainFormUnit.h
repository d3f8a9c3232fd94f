// The demo's window: the player panel with its seek bar and time label, the play list and
// the event log, and a row of buttons. The play list is a TOrvaneMediaList bound to the panel.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

#include "OrvanePlayerUnit.h"
#include "ui_MainFormUnit.h"

class QMouseEvent;

/// The main form. Its parts come from the form file; OrvaneMediaList1 is made with the form.
class TMainForm : public QWidget, public Ui::MainForm {
  Q_OBJECT
public:
  explicit TMainForm(QWidget *parent = nullptr);
  /// Frees the media list before the player it plays through.
  ~TMainForm() override;

  /// The play list, bound to Player.
  Orvane::TOrvaneMediaList *OrvaneMediaList1 = nullptr;
  /// The seek bar's change handler; empty while it is switched off.
  Orvane::TNotifyEvent InfoTrackBarOnChange;

  /// Start-up: the caption suffix and the five test media.
  void FormCreate(QObject *Sender);
  void FormMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                     int Y);
  void PlayerMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                       int X, int Y);
  void PlayBtnClick(QObject *Sender);
  void PauseBtnClick(QObject *Sender);
  void PrevBtnClick(QObject *Sender);
  void NextBtnClick(QObject *Sender);
  void StopBtnClick(QObject *Sender);
  void ClearBtnClick(QObject *Sender);
  void PlayModeDefaultBtnClick(QObject *Sender);
  void PlayModeLoopBtnClick(QObject *Sender);
  void PlayModeRepeatBtnClick(QObject *Sender);
  /// Plays the selected row's item (a click on a row, or a row reached with a key).
  void PlayListBoxClick(QObject *Sender);
  /// The user moved the seek bar: seeks, when the media can.
  void InfoTrackBarChange(QObject *Sender);
  void PlayerMediaPlayerMediaChanged(QObject *Sender, const std::string &mrl);
  void PlayerMediaPlayerEndReached(QObject *Sender);
  void PlayerMediaPlayerTimeChanged(QObject *Sender, int64_t time);
  void PlayerMediaPlayerLengthChanged(QObject *Sender, int64_t time);
  void PlayerMediaPlayerPositionChanged(QObject *Sender, float position);
  void OrvaneMediaList1ItemAdded(QObject *Sender, const QString &mrl, void *item, int32_t index);
  void OrvaneMediaList1ItemDeleted(QObject *Sender, const QString &mrl, void *item,
                                   int32_t index);
  /// Raised on a libvlc thread: the selection and the log line follow on the GUI thread.
  void OrvaneMediaList1NextItemSet(QObject *Sender, const QString &mrl, void *item,
                                   int32_t index);

protected:
  void mousePressEvent(QMouseEvent *event) override;

private:
  /// The time label's text: the bar's position and length as "hh:mm:ss.ms/hh:mm:ss.ms".
  QString TrackBarTimeText() const;
  void Log(const QString &line);
};
