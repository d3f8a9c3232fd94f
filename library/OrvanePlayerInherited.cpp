// The events the player panel has from its base class, on Qt: focus in and out (OnEnter,
// OnExit), the context menu (OnContextPopup, PopupMenu), the resize with its limits
// (OnConstrainedResize, OnResize) and the panel as a drag source (OnStartDrag, OnEndDrag).
// Each handler is called through a copy, since it may assign the field anew, and the panel
// touches nothing of its own after a handler that deleted it.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

#include "OrvanePlayerUnit.h"
#include "OrvaneSignals.h"

namespace Orvane {

namespace {

// The format of the mime data that a drag of the panel carries when OnStartDrag adds none,
// so that the drag has something to offer; a target in the program knows the panel as the
// drag's source().
const char *const PanelDragFormat = "application/x-orvane-player";

// The panel's own event that raises OnEnter once Qt has finished giving it the focus.
QEvent::Type EnterEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// A handler's size limit within what Qt can hold.
int SizeLimit(int value) { return std::clamp(value, 0, QWIDGETSIZE_MAX); }

// The overlay over a player's video stands for that player, as in the player's own events.
QObject *PlayerOf(QObject *target) {
  if (auto *overlay = qobject_cast<TOrvaneMouseEventWinCtrl *>(target)) {
    QWidget *video = overlay->parentWidget();
    if (auto *player = qobject_cast<TOrvanePlayer *>(video ? video->parentWidget() : nullptr))
      return player;
  }
  return target;
}

} // namespace

bool TOrvanePlayer::HandleInheritedEvent(QEvent *event) {
  switch (event->type()) {
  case QEvent::ContextMenu:
    return ContextPopup(static_cast<QContextMenuEvent *>(event));
  case QEvent::WindowActivate:
    // The focus may have moved to another widget while the window was inactive (Qt then
    // sends the panel no focus-out): that is the exit.
    if (FEntered && window()->focusWidget() != this) {
      const QPointer<TOrvanePlayer> alive(this);
      RaiseExit();
      return !alive;
    }
    return false;
  default:
    if (event->type() != EnterEventType())
      return false;
    FlushEnter();
    return true;
  }
}

// ---------------------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------------------

void TOrvanePlayer::focusInEvent(QFocusEvent *event) {
  QFrame::focusInEvent(event);
  // Back from another window or a popup menu, the panel had kept the focus of its window.
  if (FEntered)
    return;
  FEntered = true;
  // Qt goes on using the panel after this event, inside the call that gives it the focus:
  // OnEnter, whose handler may delete the panel, comes right after that call, from the event
  // loop, or before whatever the panel raises first (the press that gave it the focus, its
  // exit).
  FEnterPending = true;
  QCoreApplication::postEvent(this, new QEvent(EnterEventType()));
}

void TOrvanePlayer::FlushEnter() {
  if (!FEnterPending)
    return;
  FEnterPending = false;
  Raise(OnEnter, &TOrvanePlayer::enter);
}

void TOrvanePlayer::focusOutEvent(QFocusEvent *event) {
  QFrame::focusOutEvent(event);
  // Another window became active, or a popup menu opened: the panel is still the focus
  // widget of its window and gets the keyboard again when it comes back.
  const Qt::FocusReason reason = event->reason();
  if ((reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) &&
      window()->focusWidget() == this)
    return;
  RaiseExit();
}

void TOrvanePlayer::RaiseExit() {
  if (!FEntered)
    return;
  const QPointer<TOrvanePlayer> alive(this);
  FlushEnter();
  // Its handler may have deleted the panel, or moved the focus on (that exit is raised).
  if (!alive || !FEntered)
    return;
  FEntered = false;
  Raise(OnExit, &TOrvanePlayer::exit);
}

// ---------------------------------------------------------------------------------------
// Context menu
// ---------------------------------------------------------------------------------------

bool TOrvanePlayer::ContextPopup(QContextMenuEvent *event) {
  bool handled = false;
  const QPointer<TOrvanePlayer> alive(this);
  if (OnContextPopup) {
    const TContextPopupEvent handler = OnContextPopup;
    handler(this, event->pos(), handled);
  }
  if (alive && Listens(&TOrvanePlayer::contextPopup))
    emit contextPopup(event->pos(), &handled);
  if (!alive) {
    // Accepted, so that Qt does not pass the event on from a deleted widget.
    event->accept();
    return true;
  }
  if (handled) {
    event->accept();
    return true;
  }
  if (FPopupMenu && contextMenuPolicy() == Qt::DefaultContextMenu) {
    event->accept();
    // popup, not exec: the menu runs in the program's own event loop, so the panel may go
    // while it is open.
    FPopupMenu->popup(event->globalPos());
    return true;
  }
  // Qt's handling by contextMenuPolicy; unhandled, the request goes on to the parent.
  return false;
}

void TOrvanePlayer::OverlayContextPopup(QObject *, QPoint MousePos, bool &Handled) {
  // Over the video the request is the panel's own: the same event, at the same place of the
  // panel, with its handler, its menu, its policy and then its parents.
  const QPointer<TOrvanePlayer> alive(this);
  const QPoint p = MouseEventCtrl ? MouseEventCtrl->mapTo(this, MousePos) : MousePos;
  QContextMenuEvent request(QContextMenuEvent::Mouse, p, mapToGlobal(p),
                            QGuiApplication::keyboardModifiers());
  QCoreApplication::sendEvent(this, &request);
  Handled = !alive || request.isAccepted();
}

// ---------------------------------------------------------------------------------------
// Resize
// ---------------------------------------------------------------------------------------

bool TOrvanePlayer::ConstrainResize() {
  // A resize made while the handler runs, or the panel's own mending resize, is not asked
  // again (the handler's values bound it): a handler cannot recurse without end.
  if ((!OnConstrainedResize && !Listens(&TOrvanePlayer::constrainedResize)) || FConstraining)
    return false;
  const QPointer<TOrvanePlayer> alive(this);
  const uint64_t placed = FResizeCount;
  int minWidth = minimumWidth();
  int minHeight = minimumHeight();
  int maxWidth = maximumWidth();
  int maxHeight = maximumHeight();
  FConstraining = true;
  // A resize that the handler makes places the children, but OnResize waits for the size
  // that the handler's limits allow.
  FHoldResize = true;
  if (OnConstrainedResize) {
    const TConstrainedResizeEvent handler = OnConstrainedResize;
    handler(this, minWidth, minHeight, maxWidth, maxHeight);
  }
  if (alive)
    emit constrainedResize(&minWidth, &minHeight, &maxWidth, &maxHeight);
  if (!alive)
    return true;
  FHoldResize = false;
  // Qt's rule for its own limits: the minimum first, then the maximum.
  const QSize wanted = size()
                           .expandedTo(QSize(SizeLimit(minWidth), SizeLimit(minHeight)))
                           .boundedTo(QSize(SizeLimit(maxWidth), SizeLimit(maxHeight)));
  if (wanted != size()) {
    // A shown panel gets this resize event at once, inside the call: it places the
    // children and raises OnResize. A hidden one gets it when it is shown.
    resize(wanted);
    if (!alive)
      return true;
  } else if (FResizeCount != placed) {
    // The handler's own resize is within its limits and placed: its OnResize is due.
    FConstraining = false;
    RaiseResize();
    return true;
  }
  FConstraining = false;
  // Done when a resize event has placed the children at the current size; a hidden panel
  // gets its resize events later, and this one goes on.
  return FResizeCount != placed;
}

void TOrvanePlayer::RaiseResize() {
  if (FInResize || FHoldResize || (!OnResize && !Listens(&TOrvanePlayer::resized)))
    return;
  const QPointer<TOrvanePlayer> alive(this);
  FInResize = true;
  Raise(OnResize, &TOrvanePlayer::resized);
  if (alive)
    FInResize = false;
}

// ---------------------------------------------------------------------------------------
// The panel as a drag source
// ---------------------------------------------------------------------------------------

void TOrvanePlayer::NoteDragPress(Qt::MouseButton button, QPoint p) {
  if (button != Qt::LeftButton)
    return;
  FDragPending = FDragMode == dmAutomatic && FDragKind == dkDrag;
  FDragStart = p;
}

void TOrvanePlayer::NoteDragRelease(Qt::MouseButton button) {
  if (button == Qt::LeftButton)
    FDragPending = false;
}

void TOrvanePlayer::MaybeStartDrag(QPoint p) {
  if (!FDragPending || (p - FDragStart).manhattanLength() < QApplication::startDragDistance())
    return;
  FDragPending = false;
  StartDrag();
}

void TOrvanePlayer::StartDrag() {
  const QPointer<TOrvanePlayer> alive(this);
  // A press that became a drag makes no click.
  FMousePressed = false;
  if (MouseEventCtrl)
    MouseEventCtrl->CancelClick();

  auto *own = new QDrag(this);
  auto *data = new QMimeData;
  data->setData(QString::fromLatin1(PanelDragFormat), QByteArray());
  own->setMimeData(data);
  QDrag *drag = own;
  if (OnStartDrag) {
    const TStartDragEvent handler = OnStartDrag;
    handler(this, drag);
  }
  if (alive && Listens(&TOrvanePlayer::startDrag))
    emit startDrag(&drag);
  if (!alive)
    return; // the panel's own QDrag went with it
  if (drag != own)
    delete own;

  QObject *target = nullptr;
  if (drag) {
    const QPointer<QDrag> running(drag);
    // The panel deletes nothing at the end of a move: a target's action changes nothing here.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    if (!alive)
      return;
    // Qt deletes the QDrag later; its target is read now.
    if (running && action != Qt::IgnoreAction)
      target = PlayerOf(running->target());
  }
  const auto *targetWidget = qobject_cast<const QWidget *>(target);
  const QPoint at = targetWidget ? targetWidget->mapFromGlobal(QCursor::pos())
                                 : mapFromGlobal(QCursor::pos());
  Raise(OnEndDrag, &TOrvanePlayer::endDrag, target, at.x(), at.y());
}

} // namespace Orvane
