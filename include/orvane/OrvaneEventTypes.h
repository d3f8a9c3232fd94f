// OrvaneEventTypes: the handler types of the components' published events (the player's
// libvlc, mouse, drag and resize events, the media list's item events), on Qt 6.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include <vlc/vlc.h>

class QDrag;
// A signal may carry libvlc's renderer item, an opaque type.
Q_DECLARE_OPAQUE_POINTER(libvlc_renderer_item_t *)
Q_DECLARE_METATYPE(libvlc_renderer_item_t *)

namespace Orvane {

/// The player panel, declared ahead for the event types.
class TOrvanePlayer;

/// Pointer to libvlc's event record.
using libvlc_event_t_ptr = const libvlc_event_t *;
/// Pointer to a libvlc renderer item.
using libvlc_renderer_item_t_ptr = libvlc_renderer_item_t *;

/// Drag states of a drag-over event.
enum TDragState : int32_t { dsDragEnter, dsDragLeave, dsDragMove };

// Event types. "Assigned" means non-empty.
/// A plain event with its sender.
using TNotifyEvent = std::function<void(QObject *Sender)>;
/// The raw libvlc event, on the raising (libvlc) thread.
using TNotifyPlayerEvent = std::function<void(libvlc_event_t_ptr p_event, void *data)>;
/// The player's media changed; mrl is its location (UTF-8).
using TNotifyMediaChanged = std::function<void(QObject *Sender, const std::string &mrl)>;
/// Buffering progress in percent.
using TNotifyMediaBuffering = std::function<void(QObject *Sender, float val)>;
/// The playback time, in ms.
using TNotifyTimeChanged = std::function<void(QObject *Sender, int64_t time)>;
/// The media's length, in ms.
using TNotifyLengthChanged = std::function<void(QObject *Sender, int64_t time)>;
/// The playback position, 0.0 to 1.0.
using TNotifyPositionChanged = std::function<void(QObject *Sender, float position)>;
/// Whether the media can seek now.
using TNotifySeekableChanged = std::function<void(QObject *Sender, bool val)>;
/// Whether the media can pause now.
using TNotifyPausableChanged = std::function<void(QObject *Sender, bool val)>;
/// The current title's number.
using TNotifyTitleChanged = std::function<void(QObject *Sender, int32_t title)>;
/// A snapshot was written to fileName (UTF-8).
using TNotifySnapshotTaken = std::function<void(QObject *Sender, const std::string &fileName)>;
/// The number of video outputs.
using TNotifyVideoOutChanged = std::function<void(QObject *Sender, int32_t video_out)>;
/// Whether the stream is scrambled (non-zero).
using TNotifyScrambledChanged = std::function<void(QObject *Sender, int32_t scrambled)>;
/// The audio volume, 1.0 being 100 %.
using TNotifyAudioVolumeChanged = std::function<void(QObject *Sender, float volume)>;
/// An elementary stream of a track type and id was added.
using TNotifyMediaPlayerEsAdded =
    std::function<void(QObject *Sender, libvlc_track_type_t i_type, int32_t i_id)>;
/// An elementary stream was deleted.
using TNotifyMediaPlayerEsDeleted = TNotifyMediaPlayerEsAdded;
/// An elementary stream was selected.
using TNotifyMediaPlayerEsSelected = TNotifyMediaPlayerEsAdded;
/// The audio output device changed; its id (UTF-8).
using TNotifyMediaPlayerAudioDevice =
    std::function<void(QObject *Sender, const std::string &audio_device)>;
/// The current chapter's number.
using TNotifyMediaPlayerChapterChanged = std::function<void(QObject *Sender, int32_t chapter)>;
/// A renderer item was found (the item is libvlc's, not retained).
using TNotifyRendererDiscoveredItemAdded =
    std::function<void(QObject *Sender, libvlc_renderer_item_t_ptr item)>;
/// A renderer item went away.
using TNotifyRendererDiscoveredItemDeleted = TNotifyRendererDiscoveredItemAdded;
/// Mouse button pressed or released at (X, Y) in the player's coordinates.
using TMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y)>;
/// Mouse moved to (X, Y) in the player's coordinates.
using TMouseMoveEvent =
    std::function<void(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
/// A drag over the player; the handler decides Accept.
using TDragOverEvent = std::function<void(QObject *Sender, QObject *Source, int X, int Y,
                                          TDragState State, bool &Accept)>;
/// A drop on the player.
using TDragDropEvent = std::function<void(QObject *Sender, QObject *Source, int X, int Y)>;
/// A context menu is asked for at MousePos (the player's coordinates); Handled, false on
/// entry, set to true suppresses the menu.
using TContextPopupEvent = std::function<void(QObject *Sender, QPoint MousePos, bool &Handled)>;
/// Asked before a resize takes effect, with the limits of the size (Qt's minimumSize and
/// maximumSize: 0 and QWIDGETSIZE_MAX when there are none); what the handler leaves in them
/// bounds this resize.
using TConstrainedResizeEvent = std::function<void(QObject *Sender, int &MinWidth,
                                                   int &MinHeight, int &MaxWidth,
                                                   int &MaxHeight)>;
/// A drag starts on the player: DragObject is the QDrag about to run (the player its source,
/// owned by the player). The handler may fill it in (mime data, pixmap, hot spot), replace it
/// by a QDrag of its own, or set it to null so that no drag runs.
using TStartDragEvent = std::function<void(QObject *Sender, QDrag *&DragObject)>;
/// The drag the player started has ended: Target took the drop (null when nothing in this
/// program did, or the drag was cancelled); X, Y is where it ended, in Target's coordinates
/// (the player's without a target).
using TEndDragEvent = std::function<void(QObject *Sender, QObject *Target, int X, int Y)>;
/// An item of a media list: its location, its libvlc media (not retained) and its index.
using TNotifyMediaListItem =
    std::function<void(QObject *Sender, const QString &mrl, void *item, int32_t index)>;

} // namespace Orvane
