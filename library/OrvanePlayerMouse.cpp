// Mouse routing of the player panel: the transparent overlay over the video window, its
// placement, libvlc's own mouse and key input, and the player's mouse, click and drag events.
//
// On X11 the overlay is a plain (non-native) child of the native video window. libvlc draws
// into an X window of its own inside the video window; Qt paints the overlay into the video
// window's surface, which X clips by libvlc's child window, so the video shows through. The
// clicks on libvlc's window (which selects no button events) go up to the video window, where
// Qt hands them to the overlay. A native or a sibling widget above the video would hide it.
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>

#include "OrvanePlayerUnit.h"
#include "OrvaneSignals.h"

namespace Orvane {

namespace {

// The toolkit's mouse events from Qt's, for the overlay and the panel alike. A click is a
// left press and release inside the widget; it comes before the release's own event, as with
// the toolkit's controls the events are named after. Qt gives the second press of a double
// click as a double-click event: the double click first, then the press; its release makes
// no click.
void RaisePress(QObject *sender, bool &pressed, const TMouseEvent &onDown, QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    pressed = true;
  const QPoint p = event->position().toPoint();
  if (onDown)
    onDown(sender, event->button(), event->modifiers(), p.x(), p.y());
  event->accept();
}

void RaiseRelease(QWidget *sender, bool &pressed, const TNotifyEvent &onClick,
                  const TMouseEvent &onUp, QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  // A handler or slot may delete the widget (the panel, and the overlay with it); Qt must
  // not pass an unaccepted event on from a deleted widget.
  const QPointer<QObject> alive(sender);
  event->accept();
  if (event->button() == Qt::LeftButton && pressed) {
    pressed = false;
    if (sender->rect().contains(p) && onClick) {
      onClick(sender);
      if (!alive)
        return;
    }
  }
  if (onUp)
    onUp(sender, event->button(), event->modifiers(), p.x(), p.y());
}

void RaiseDoubleClick(QObject *sender, bool &pressed, const TNotifyEvent &onDblClick,
                      const TMouseEvent &onDown, QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  const QPointer<QObject> alive(sender);
  event->accept();
  if (event->button() == Qt::LeftButton) {
    pressed = false;
    if (onDblClick) {
      onDblClick(sender);
      if (!alive)
        return;
    }
  }
  if (onDown)
    onDown(sender, event->button(), event->modifiers(), p.x(), p.y());
}

void RaiseMove(QObject *sender, const TMouseMoveEvent &onMove, QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (onMove)
    onMove(sender, event->modifiers(), p.x(), p.y());
  event->accept();
}

} // namespace

// ---------------------------------------------------------------------------------------
// TOrvaneMouseEventWinCtrl
// ---------------------------------------------------------------------------------------

TOrvaneMouseEventWinCtrl::TOrvaneMouseEventWinCtrl(QWidget *parent) : QWidget(parent) {
  // No background and no painting of its own: whatever lies below stays visible.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  // Events over the video stop here and never reach the video window or the panel.
  setAttribute(Qt::WA_NoMousePropagation);
  // Moves without a pressed button are reported too.
  setMouseTracking(true);
  setAcceptDrops(true);
}

void TOrvaneMouseEventWinCtrl::paintEvent(QPaintEvent *event) { event->accept(); }

void TOrvaneMouseEventWinCtrl::mousePressEvent(QMouseEvent *event) {
  RaisePress(this, pressed, OnMouseDown, event);
}

void TOrvaneMouseEventWinCtrl::mouseReleaseEvent(QMouseEvent *event) {
  RaiseRelease(this, pressed, OnClick, OnMouseUp, event);
}

void TOrvaneMouseEventWinCtrl::mouseDoubleClickEvent(QMouseEvent *event) {
  RaiseDoubleClick(this, pressed, OnDblClick, OnMouseDown, event);
}

void TOrvaneMouseEventWinCtrl::mouseMoveEvent(QMouseEvent *event) {
  RaiseMove(this, OnMouseMove, event);
}

namespace {

// Asks the drag-over handler with Accept preset to true, and answers Qt with its decision.
bool AskDragOver(TOrvaneMouseEventWinCtrl *ctrl, const TDragOverEvent &handler,
                 QDragMoveEvent *event, TDragState state) {
  bool accept = false;
  if (handler) {
    accept = true;
    const QPoint p = event->position().toPoint();
    handler(ctrl, event->source(), p.x(), p.y(), state, accept);
  }
  if (accept)
    event->acceptProposedAction();
  else
    event->ignore();
  return accept;
}

} // namespace

void TOrvaneMouseEventWinCtrl::dragEnterEvent(QDragEnterEvent *event) {
  AskDragOver(this, OnDragOver, event, dsDragEnter);
  // Qt sends no further moves to a widget that refused the enter, and a move follows the
  // enter at once: the handler is asked again at every move (its answer to that move is the
  // one that counts), as it would be over a control of the toolkit the events come from.
  event->accept();
}

void TOrvaneMouseEventWinCtrl::dragMoveEvent(QDragMoveEvent *event) {
  AskDragOver(this, OnDragOver, event, dsDragMove);
}

void TOrvaneMouseEventWinCtrl::dragLeaveEvent(QDragLeaveEvent *event) {
  // Qt's leave event has no position; the pointer's is the one that left.
  if (OnDragOver) {
    const QPoint p = mapFromGlobal(QCursor::pos());
    bool accept = false;
    OnDragOver(this, nullptr, p.x(), p.y(), dsDragLeave, accept);
  }
  event->accept();
}

void TOrvaneMouseEventWinCtrl::contextMenuEvent(QContextMenuEvent *event) {
  // The overlay stops the mouse's events (WA_NoMousePropagation): the request goes on only
  // through the handler, which decides.
  bool handled = false;
  if (OnContextPopup)
    OnContextPopup(this, event->pos(), handled);
  event->setAccepted(handled);
}

void TOrvaneMouseEventWinCtrl::dropEvent(QDropEvent *event) {
  const QPoint p = event->position().toPoint();
  if (OnDragDrop)
    OnDragDrop(this, event->source(), p.x(), p.y());
  event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------------
// TOrvanePlayer: the overlay and the routing rules
// ---------------------------------------------------------------------------------------

void TOrvanePlayer::SetupOverlay() {
  if (FDesignMode || !VideoWindow)
    return;
  // The overlay is the video window's child, not the panel's: on X11 a plain widget above the
  // native video window, as its sibling, hides the video (see the file comment).
  MouseEventCtrl = new TOrvaneMouseEventWinCtrl(VideoWindow);
  MouseEventCtrl->setObjectName(QStringLiteral("MouseEventCtrl"));
  // What reaches the video window itself (the overlay moved aside for libvlc) is not the
  // panel's: it must not bubble up into the panel's own mouse events.
  VideoWindow->setAttribute(Qt::WA_NoMousePropagation);
  MouseEventCtrl->setGeometry(0, 0, width(), height());
  MouseEventCtrl->show();

  MouseEventCtrl->OnClick = [this](QObject *Sender) { OverlayClick(Sender); };
  MouseEventCtrl->OnDblClick = [this](QObject *Sender) { OverlayDblClick(Sender); };
  MouseEventCtrl->OnMouseDown = [this](QObject *Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y) {
    OverlayMouseDown(Sender, Button, Shift, X, Y);
  };
  MouseEventCtrl->OnMouseMove = [this](QObject *Sender, Qt::KeyboardModifiers Shift, int X,
                                       int Y) { OverlayMouseMove(Sender, Shift, X, Y); };
  MouseEventCtrl->OnMouseUp = [this](QObject *Sender, Qt::MouseButton Button,
                                     Qt::KeyboardModifiers Shift, int X, int Y) {
    OverlayMouseUp(Sender, Button, Shift, X, Y);
  };
  MouseEventCtrl->OnDragOver = [this](QObject *Sender, QObject *Source, int X, int Y,
                                      TDragState State, bool &Accept) {
    OverlayDragOver(Sender, Source, X, Y, State, Accept);
  };
  MouseEventCtrl->OnDragDrop = [this](QObject *Sender, QObject *Source, int X, int Y) {
    OverlayDragDrop(Sender, Source, X, Y);
  };
  MouseEventCtrl->OnContextPopup = [this](QObject *Sender, QPoint MousePos, bool &Handled) {
    OverlayContextPopup(Sender, MousePos, Handled);
  };
}

void TOrvanePlayer::ApplyOverlayPlacement() {
  if (!MouseEventCtrl)
    return;
  if (FMouseEventsHandler == mehVideoLAN)
    // Still shown, but outside the video window: it can be neither seen nor hit.
    MouseEventCtrl->setGeometry(-1, -1, 1, 1);
  else
    MouseEventCtrl->setGeometry(0, 0, width(), height());
}

void TOrvanePlayer::ApplyLibVlcInput() {
  // libvlc before 1.1.0 has no mouse or key input settings.
  if (!PlayerHandle || LibVlcVersion < LIBVLC_V1_1_0)
    return;
  const unsigned on = FMouseEventsHandler == mehVideoLAN ? 1 : 0;
  libvlc_video_set_mouse_input(PlayerHandle, on);
  libvlc_video_set_key_input(PlayerHandle, on);
}

void TOrvanePlayer::SetMouseEventsHandler(TOrvanePlayerMouseEventsHandler value) {
  if (QueuedForGuiThread([this, value] { SetMouseEventsHandler(value); }))
    return;
  FMouseEventsHandler = value;
  if (FDesignMode)
    return;
  if (PlayerHandle)
    ApplyLibVlcInput();
  if (MouseEventCtrl)
    ApplyOverlayPlacement();
}

namespace {

// The overlay's coordinates in the player's: the same while the overlay covers the player
// from (0, 0), mapped anyway so that the player's handlers never see another origin.
QPoint ToPlayer(TOrvanePlayer *player, QWidget *overlay, int X, int Y) {
  return overlay ? overlay->mapTo(player, QPoint(X, Y)) : QPoint(X, Y);
}

} // namespace

void TOrvanePlayer::OverlayClick(QObject *) { DoClick(); }

void TOrvanePlayer::OverlayDblClick(QObject *) { DoDblClick(); }

void TOrvanePlayer::OverlayMouseDown(QObject *, Qt::MouseButton Button,
                                     Qt::KeyboardModifiers Shift, int X, int Y) {
  const QPoint p = ToPlayer(this, MouseEventCtrl, X, Y);
  // The focus that this press gave the panel comes first.
  const QPointer<TOrvanePlayer> alive(this);
  FlushEnter();
  if (!alive)
    return;
  NoteDragPress(Button, p);
  DoMouseDown(Button, Shift, p.x(), p.y());
}

void TOrvanePlayer::OverlayMouseMove(QObject *, Qt::KeyboardModifiers Shift, int X, int Y) {
  const QPoint p = ToPlayer(this, MouseEventCtrl, X, Y);
  const QPointer<TOrvanePlayer> alive(this);
  DoMouseMove(Shift, p.x(), p.y());
  if (alive)
    MaybeStartDrag(p);
}

void TOrvanePlayer::OverlayMouseUp(QObject *, Qt::MouseButton Button,
                                   Qt::KeyboardModifiers Shift, int X, int Y) {
  NoteDragRelease(Button);
  const QPoint p = ToPlayer(this, MouseEventCtrl, X, Y);
  DoMouseUp(Button, Shift, p.x(), p.y());
}

void TOrvanePlayer::OverlayDragDrop(QObject *, QObject *Source, int X, int Y) {
  const QPoint p = ToPlayer(this, MouseEventCtrl, X, Y);
  Raise(OnDragDrop, &TOrvanePlayer::dragDrop, Source, p.x(), p.y());
}

void TOrvanePlayer::OverlayDragOver(QObject *, QObject *Source, int X, int Y,
                                    TDragState State, bool &Accept) {
  if (!OnDragOver && !Listens(&TOrvanePlayer::dragOver)) {
    // Accepting a drop that nobody handles would tell a moving drag source to delete what
    // it dragged: refuse it instead.
    Accept = false;
    return;
  }
  const QPoint p = ToPlayer(this, MouseEventCtrl, X, Y);
  const QPointer<TOrvanePlayer> alive(this);
  if (OnDragOver)
    OnDragOver(this, Source, p.x(), p.y(), State, Accept);
  if (alive)
    emit dragOver(Source, p.x(), p.y(), State, &Accept);
}

bool TOrvanePlayer::DoClick() { return Raise(OnClick, &TOrvanePlayer::click); }

bool TOrvanePlayer::DoDblClick() {
  if (!Raise(OnDblClick, &TOrvanePlayer::dblClick))
    return false;
  if (FFullScreenOnDblClick)
    ToggleFullScreen();
  return true;
}

bool TOrvanePlayer::DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                int Y) {
  return Raise(OnMouseDown, &TOrvanePlayer::mouseDown, Button, Shift, X, Y);
}

bool TOrvanePlayer::DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y) {
  return Raise(OnMouseMove, &TOrvanePlayer::mouseMove, Shift, X, Y);
}

bool TOrvanePlayer::DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                              int Y) {
  return Raise(OnMouseUp, &TOrvanePlayer::mouseUp, Button, Shift, X, Y);
}

namespace {

// The panel's Do* operations in the form of the toolkit's mouse events, for the helpers above.
using TDoButton = bool (TOrvanePlayer::*)(Qt::MouseButton, Qt::KeyboardModifiers, int, int);
TMouseEvent Forward(TOrvanePlayer *panel, TDoButton doButton) {
  return [panel, doButton](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
    (panel->*doButton)(b, s, x, y);
  };
}
TNotifyEvent Forward(TOrvanePlayer *panel, bool (TOrvanePlayer::*doIt)()) {
  return [panel, doIt](QObject *) { (panel->*doIt)(); };
}

} // namespace

// ---------------------------------------------------------------------------------------
// TOrvanePlayer: the panel's own mouse events (in design mode, or wherever no video window
// lies over the panel)
// ---------------------------------------------------------------------------------------

void TOrvanePlayer::mousePressEvent(QMouseEvent *event) {
  const QPointer<TOrvanePlayer> alive(this);
  FlushEnter();
  if (!alive) {
    event->accept();
    return;
  }
  NoteDragPress(event->button(), event->position().toPoint());
  RaisePress(this, FMousePressed, Forward(this, &TOrvanePlayer::DoMouseDown), event);
}

void TOrvanePlayer::mouseReleaseEvent(QMouseEvent *event) {
  NoteDragRelease(event->button());
  RaiseRelease(this, FMousePressed, Forward(this, &TOrvanePlayer::DoClick),
               Forward(this, &TOrvanePlayer::DoMouseUp), event);
}

void TOrvanePlayer::mouseDoubleClickEvent(QMouseEvent *event) {
  RaiseDoubleClick(this, FMousePressed, Forward(this, &TOrvanePlayer::DoDblClick),
                   Forward(this, &TOrvanePlayer::DoMouseDown), event);
}

void TOrvanePlayer::mouseMoveEvent(QMouseEvent *event) {
  const QPointer<TOrvanePlayer> alive(this);
  const QPoint p = event->position().toPoint();
  event->accept();
  DoMouseMove(event->modifiers(), p.x(), p.y());
  if (alive)
    MaybeStartDrag(p);
}

} // namespace Orvane
