/*
 * A window that plays entries from a media list through one player widget. The buttons and clicks
 * on the list box drive OrvaneMediaList1, and its callbacks come back to add, remove and select
 * rows in PlayListBox, so the box mirrors the list. The player's time and length events move
 * InfoTrackBar, while a move by the user seeks the player; both go through valueChanged.
 * InfoTrackBarOnChange tells them apart: it is emptied while the code itself moves the bar for
 * these events. The constructor binds the callbacks, then the player, and only then adds the first
 * entries.
 */
#include "MainFormUnit.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include "OrvaneUnit.h"

using namespace Orvane;

namespace {

/// Which build runs: toolkit and operating system, e.g. " Qt LINUX".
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

/// A test file two directory levels above the working directory.
QString TestFile(const char *name) {
#if defined(Q_OS_WIN)
  return QStringLiteral("..\\..\\_testFiles\\") + QLatin1String(name);
#else
  return QStringLiteral("../../_testFiles/") + QLatin1String(name);
#endif
}

const char *const TimeFormat = "hh:mm:ss.ms";

} // namespace

TMainForm::TMainForm(QWidget *parent) : QWidget(parent) {
  // Creates the widgets that the rest of the constructor positions and binds, so it has to come
  // first.
  setupUi(this);
  // Centred on the desktop.
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // The panels take their own mouse presses, so that the form's handler sees only presses on
  // the form itself.
  for (QWidget *panel : {static_cast<QWidget *>(BottomPanel), static_cast<QWidget *>(RightPanel),
                         static_cast<QWidget *>(LeftPanel)})
    panel->setAttribute(Qt::WA_NoMousePropagation);

  OrvaneMediaList1 = new TOrvaneMediaList(this);
  OrvaneMediaList1->setObjectName(QStringLiteral("OrvaneMediaList1"));

  // The form's event bindings.
  Player->OnMouseDown = [this](QObject *Sender, Qt::MouseButton Button,
                               Qt::KeyboardModifiers Shift, int X,
                               int Y) { PlayerMouseDown(Sender, Button, Shift, X, Y); };
  Player->OnMediaPlayerMediaChanged = [this](QObject *Sender, const std::string &mrl) {
    PlayerMediaPlayerMediaChanged(Sender, mrl);
  };
  Player->OnMediaPlayerEndReached = [this](QObject *Sender) {
    PlayerMediaPlayerEndReached(Sender);
  };
  Player->OnMediaPlayerTimeChanged = [this](QObject *Sender, int64_t time) {
    PlayerMediaPlayerTimeChanged(Sender, time);
  };
  Player->OnMediaPlayerPositionChanged = [this](QObject *Sender, float position) {
    PlayerMediaPlayerPositionChanged(Sender, position);
  };
  Player->OnMediaPlayerLengthChanged = [this](QObject *Sender, int64_t time) {
    PlayerMediaPlayerLengthChanged(Sender, time);
  };
  // Bound before FormCreate adds its entries, so that these get their rows in PlayListBox too.
  OrvaneMediaList1->OnItemAdded = [this](QObject *Sender, const QString &mrl, void *item,
                                         int32_t index) {
    OrvaneMediaList1ItemAdded(Sender, mrl, item, index);
  };
  OrvaneMediaList1->OnItemDeleted = [this](QObject *Sender, const QString &mrl, void *item,
                                           int32_t index) {
    OrvaneMediaList1ItemDeleted(Sender, mrl, item, index);
  };
  OrvaneMediaList1->OnNextItemSet = [this](QObject *Sender, const QString &mrl, void *item,
                                           int32_t index) {
    OrvaneMediaList1NextItemSet(Sender, mrl, item, index);
  };
  const std::pair<QPushButton *, void (TMainForm::*)(QObject *)> buttons[] = {
      {PlayBtn, &TMainForm::PlayBtnClick},
      {PauseBtn, &TMainForm::PauseBtnClick},
      {PrevBtn, &TMainForm::PrevBtnClick},
      {NextBtn, &TMainForm::NextBtnClick},
      {StopBtn, &TMainForm::StopBtnClick},
      {ClearBtn, &TMainForm::ClearBtnClick},
      {PlayModeDefaultBtn, &TMainForm::PlayModeDefaultBtnClick},
      {PlayModeLoopBtn, &TMainForm::PlayModeLoopBtnClick},
      {PlayModeRepeatBtn, &TMainForm::PlayModeRepeatBtnClick}};
  for (const auto &b : buttons) {
    // Copies for the lambda, which outlives both the loop variable and the local table.
    QPushButton *button = b.first;
    auto handler = b.second;
    connect(button, &QPushButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
  }
  PlayListBox->OnClick = [this](QObject *Sender) { PlayListBoxClick(Sender); };
  InfoTrackBarOnChange = [this](QObject *Sender) { InfoTrackBarChange(Sender); };
  // This connection stays for the life of the form. The handler is looked up at each change, so
  // emptying InfoTrackBarOnChange mutes the bar and assigning it again brings seeking back, with
  // no disconnect.
  connect(InfoTrackBar, &QSlider::valueChanged, this, [this] {
    if (InfoTrackBarOnChange)
      InfoTrackBarOnChange(InfoTrackBar);
  });

  // The list's player: binding it sets the list up (loading libvlc).
  OrvaneMediaList1->SetPlayer(Player);

  // Comes last because it needs the list with its callbacks bound and its player set.
  FormCreate(this);
}

TMainForm::~TMainForm() {
  // The list plays through the player: it goes first.
  delete OrvaneMediaList1;
  OrvaneMediaList1 = nullptr;
}

void TMainForm::FormCreate(QObject *) {
  // Pointer size in bits: 8 bytes give " x64", so a 64-bit Linux build appends " Qt LINUX x64" to
  // the designed title.
  setWindowTitle(windowTitle() + BuildCaption() + QStringLiteral(" x") +
                 QString::number(static_cast<int>(sizeof(void *) * 8)));
  OrvaneMediaList1->Add(QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ"));
  OrvaneMediaList1->Add(TestFile("Maximize.mp4"));
  OrvaneMediaList1->Add(TestFile("test.ts"));
  OrvaneMediaList1->Add(QStringLiteral("https://somafm.com/groovesalad.pls"));
  OrvaneMediaList1->Add(QStringLiteral("http://www.bbc.co.uk/radio/listen/live/r1.asx"));
}

// Touches a widget, so call it on the GUI thread; OrvaneMediaList1NextItemSet gets there through a
// queued call.
void TMainForm::Log(const QString &line) { EventsMemo->appendPlainText(line); }

void TMainForm::mousePressEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  FormMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
  QWidget::mousePressEvent(event);
}

void TMainForm::FormMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
  Log(QStringLiteral("From MouseDown at ") + QString::number(X) + QStringLiteral(",") +
      QString::number(Y));
}

void TMainForm::PlayerMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int X,
                                int Y) {
  Log(QStringLiteral("Player MouseDown at ") + QString::number(X) + QStringLiteral(",") +
      QString::number(Y));
}

// ---------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------

void TMainForm::PlayBtnClick(QObject *) {
  OrvaneMediaList1->Play();
  // From here a move of the bar no longer seeks, until PauseBtnClick installs the handler again.
  InfoTrackBarOnChange = nullptr;
  PauseBtn->setText(QStringLiteral("Pause"));
}

void TMainForm::PauseBtnClick(QObject *) {
  OrvaneMediaList1->Pause();
  // The caption toggles on its own text, without asking the player for its state; PlayBtnClick
  // sets it back to "Pause".
  if (PauseBtn->text() == QStringLiteral("Pause"))
    PauseBtn->setText(QStringLiteral("Resume"));
  else
    PauseBtn->setText(QStringLiteral("Pause"));
  // Installed on either click, pause or resume, so the bar seeks again after the first one that
  // follows Play.
  InfoTrackBarOnChange = [this](QObject *Sender) { InfoTrackBarChange(Sender); };
}

void TMainForm::PrevBtnClick(QObject *) { OrvaneMediaList1->Prev(); }
void TMainForm::NextBtnClick(QObject *) { OrvaneMediaList1->Next(); }
void TMainForm::StopBtnClick(QObject *) { OrvaneMediaList1->Stop(1000); }
void TMainForm::ClearBtnClick(QObject *) { OrvaneMediaList1->Clear(); }
void TMainForm::PlayModeDefaultBtnClick(QObject *) { OrvaneMediaList1->SetPlayModeDefault(); }
void TMainForm::PlayModeLoopBtnClick(QObject *) { OrvaneMediaList1->SetPlayModeLoop(); }
void TMainForm::PlayModeRepeatBtnClick(QObject *) { OrvaneMediaList1->SetPlayModeRepeat(); }

// ---------------------------------------------------------------------------------------
// The play list
// ---------------------------------------------------------------------------------------

void TMainForm::PlayListBoxClick(QObject *) {
  const int i = PlayListBox->currentRow();
  // currentRow() is -1 when no row is current.
  if (i < 0 || i >= PlayListBox->count())
    return;
  auto *item = reinterpret_cast<libvlc_media_t *>(
      PlayListBox->item(i)->data(Qt::UserRole).value<quintptr>());
  // The row holds a bare pointer, so the list is asked for it first; an item it doesn't find is
  // not played.
  if (OrvaneMediaList1->IndexOf(item) > -1)
    OrvaneMediaList1->PlayItem(item);
}

void TMainForm::OrvaneMediaList1ItemAdded(QObject *, const QString &mrl, void *item, int32_t) {
  auto *row = new QListWidgetItem(QString::fromUtf8(mrl.toUtf8()));
  // The media pointer travels as an integer, which PlayListBoxClick casts back. No reference to
  // the media is taken here.
  row->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
  // Appends whatever the index is. The handlers for deletion and for the next item address rows by
  // list index, so both orders must stay the same.
  PlayListBox->addItem(row);
}

void TMainForm::OrvaneMediaList1ItemDeleted(QObject *, const QString &, void *, int32_t index) {
  // takeItem hands over ownership, hence the delete; for an index out of range it returns null,
  // which delete ignores.
  delete PlayListBox->takeItem(index);
}

void TMainForm::OrvaneMediaList1NextItemSet(QObject *, const QString &mrl, void *,
                                            int32_t index) {
  // The item pointer is not carried over: only the text and the index are used.
  QMetaObject::invokeMethod(
      this,
      [this, mrl, index] {
        // The list may have shrunk before the queued call runs, so the index is checked against
        // the present count. With 3 rows, index 3 leaves the selection alone but is still logged.
        if (index < PlayListBox->count()) {
          if (index < 0)
            PlayListBox->clearSelection();
          // An index of -1 gets here as well and leaves the box without a current row.
          PlayListBox->setCurrentRow(index);
        }
        Log(QStringLiteral("Play ") + QString::fromUtf8(mrl.toUtf8()));
      },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------
// Time label and seek bar
// ---------------------------------------------------------------------------------------

QString TMainForm::TrackBarTimeText() const {
  // The bar counts in milliseconds: its value is the play time, its maximum the length.
  return QString::fromStdString(FormatPlayTime(TimeFormat, static_cast<int64_t>(InfoTrackBar->value()))) +
         QStringLiteral("/") +
         QString::fromStdString(FormatPlayTime(TimeFormat, static_cast<int64_t>(InfoTrackBar->maximum())));
}

void TMainForm::InfoTrackBarChange(QObject *) {
  // For media that can't seek, the bar stays where it was moved, but player and label are left
  // alone.
  if (!Player->IsSeekable())
    return;
  Player->SetTimeMs(InfoTrackBar->value());
  TimePanel->setText(TrackBarTimeText());
}

void TMainForm::PlayerMediaPlayerTimeChanged(QObject *, int64_t time) {
  // The label shows the bar as it stood before this event: one event behind.
  TimePanel->setText(TrackBarTimeText());
  // setValue emits valueChanged at once, which would seek the player to the time it has just
  // reported. The saved handler may be empty after Play, so it is put back as found, not set anew.
  const TNotifyEvent saved = InfoTrackBarOnChange;
  InfoTrackBarOnChange = nullptr;
  // The slider holds an int, enough for about 24.8 days in milliseconds, and limits the value to
  // its current maximum.
  InfoTrackBar->setValue(static_cast<int32_t>(time));
  InfoTrackBarOnChange = saved;
}

void TMainForm::PlayerMediaPlayerLengthChanged(QObject *, int64_t time) {
  TimePanel->setText(TrackBarTimeText());
  // Lowering the maximum can move the value too: at 90000, a new maximum of 60000 pulls it to
  // 60000 and emits valueChanged, which would seek.
  const TNotifyEvent saved = InfoTrackBarOnChange;
  InfoTrackBarOnChange = nullptr;
  InfoTrackBar->setMaximum(static_cast<int32_t>(time));
  InfoTrackBarOnChange = saved;
}

void TMainForm::PlayerMediaPlayerEndReached(QObject *) {
  TimePanel->setText(QString());
  InfoTrackBar->setValue(0);
}

// Left empty: the bar follows the time events, which carry milliseconds as it does.
void TMainForm::PlayerMediaPlayerPositionChanged(QObject *, float) {}

void TMainForm::PlayerMediaPlayerMediaChanged(QObject *, const std::string &mrl) {
  // Replaces the whole title, including the build caption from FormCreate.
  setWindowTitle(QString::fromStdString(mrl));
}
