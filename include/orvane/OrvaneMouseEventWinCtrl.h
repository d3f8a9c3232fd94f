// OrvaneMouseEventWinCtrl: TOrvaneMouseEventWinCtrl, the transparent overlay over a
// player's video that catches the mouse for it, on Qt 6 Widgets.
#pragma once

#include <QWidget>

#include "OrvaneEventTypes.h"
#include "OrvaneExport.h"

namespace Orvane {

/// The transparent overlay over the video that catches the mouse for the player: a plain
/// (non-native) child of the video window without background, so the video shows through.
class ORVANE_QT_EXPORT TOrvaneMouseEventWinCtrl : public QWidget {
  Q_OBJECT
public:
  /// An overlay without background, taking the mouse for its parent's area.
  explicit TOrvaneMouseEventWinCtrl(QWidget *parent = nullptr);

  /// A click (press and release of the left button).
  TNotifyEvent OnClick;
  /// A double click.
  TNotifyEvent OnDblClick;
  /// A mouse button was pressed.
  TMouseEvent OnMouseDown;
  /// The mouse moved.
  TMouseMoveEvent OnMouseMove;
  /// A mouse button was released.
  TMouseEvent OnMouseUp;
  /// A drag moved over the area; the handler decides Accept.
  TDragOverEvent OnDragOver;
  /// Something was dropped on the area.
  TDragDropEvent OnDragDrop;
  /// A context menu is asked for over the area; Handled set to true stops it there.
  TContextPopupEvent OnContextPopup;

  /// Forgets the press of the left button, so that its release makes no click (the press
  /// started a drag).
  void CancelClick() { pressed = false; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  bool pressed = false;
};

} // namespace Orvane
