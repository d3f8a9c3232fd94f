// The media list with the real libvlc under Xvfb, playing the short test clips (2 s each):
// a walk through three clips to the end with Next and Prev in between (the next-item event
// looks its index up under the list lock, on libvlc's thread), the three playback modes, a
// PLS play list served from loopback, items that cannot be opened, and the stops.
// Video output: xcb_x11 ("--gl=none --gles2=none"); sound: "--aout=dummy".
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "medialist/MediaListTestSupport.h"
#include "support/Watchdog.h"

using namespace MediaListTest;
using Orvane::TNotifyMediaListItem;
using Orvane::TOrvaneMediaList;
using Orvane::TOrvanePlayer;

namespace {

// The next-item events as they came, from any thread.
struct NextItems {
  struct Entry {
    QString mrl;
    int32_t index;
    bool guiThread;
  };
  std::mutex mutex;
  std::vector<Entry> entries;
  std::atomic<int> played{0};
  std::thread::id gui = std::this_thread::get_id();

  void Attach(TOrvaneMediaList &list) {
    list.OnNextItemSet = [this](QObject *, const QString &mrl, void *, int32_t index) {
      std::lock_guard<std::mutex> lock(mutex);
      entries.push_back({mrl, index, std::this_thread::get_id() == gui});
    };
    list.OnPlayed = [this](QObject *) { ++played; };
  }
  std::vector<int32_t> Indexes() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<int32_t> out;
    for (const Entry &e : entries)
      out.push_back(e.index);
    return out;
  }
  size_t Size() {
    std::lock_guard<std::mutex> lock(mutex);
    return entries.size();
  }
  Entry At(size_t i) {
    std::lock_guard<std::mutex> lock(mutex);
    return entries.at(i);
  }
};

class MediaListReal : public PanelFixture {
protected:
  void SetUp() override {
    KeepLibvlcPluginsLoaded();
    MakePanel(QRect(0, 0, 320, 240), QRect(0, 0, 320, 240));
    panel->SetStartOptions({QStringLiteral("--aout=dummy"), QStringLiteral("--gl=none"),
                            QStringLiteral("--gles2=none")});
    window->show();
    list = std::make_unique<TOrvaneMediaList>();
    next.Attach(*list);
    list->SetPlayer(panel);
    ASSERT_NE(list->ListPlayerHandle, nullptr) << Orvane::LibVlcLastError;
  }
  void TearDown() override {
    list.reset();
    PanelFixture::TearDown();
  }
  void AddClips(int n) {
    for (int i = 1; i <= n; ++i)
      list->Add(MediaFile(("short" + std::to_string(i) + ".ts").c_str()));
  }
  // Waits for the n-th next-item event (1-based), keeping the list lock busy meanwhile.
  bool WaitForNext(size_t n, int timeoutMs) {
    return WaitFor(
        [&] {
          list->Count();
          return next.Size() >= n;
        },
        timeoutMs);
  }
  bool WaitPlaying(int timeoutMs) {
    return WaitFor([&] { return panel->GetState() == libvlc_Playing; }, timeoutMs);
  }

  std::unique_ptr<TOrvaneMediaList> list;
  NextItems next;
};

} // namespace

TEST_F(MediaListReal, ThreeClipsToTheEndWithNextAndPrevInBetween) {
  Watchdog watchdog(60, "the walk through three clips");
  AddClips(3);
  ASSERT_EQ(list->Count(), 3);
  list->Play();
  ASSERT_TRUE(WaitForNext(1, 3000));
  // Clip 1 plays to its end: libvlc's own thread moves to clip 2.
  ASSERT_TRUE(WaitForNext(2, 6000));
  ASSERT_TRUE(WaitPlaying(3000));
  list->Next(); // clip 3
  ASSERT_TRUE(WaitForNext(3, 3000));
  ASSERT_TRUE(WaitPlaying(3000));
  list->Prev(); // clip 2
  ASSERT_TRUE(WaitForNext(4, 3000));
  // Clip 2 and then clip 3 play to their ends; then the list has been played.
  ASSERT_TRUE(WaitFor([&] { return next.played.load() > 0; }, 10000));
  EXPECT_EQ(next.Indexes(), (std::vector<int32_t>{0, 1, 2, 1, 2}));
  EXPECT_FALSE(next.At(1).guiThread) << "the move at the end of an item is libvlc's";
  EXPECT_FALSE(next.At(4).guiThread);
  EXPECT_TRUE(next.At(2).guiThread) << "Next raises it inside the call";
  EXPECT_TRUE(next.At(0).mrl.endsWith(QStringLiteral("/short1.ts"))) << next.At(0).mrl.toStdString();
  list->Stop(0);
  EXPECT_EQ(Orvane::libvlc_media_list_player_is_playing(list->ListPlayerHandle), 0);
}

struct ModeCase {
  const char *name;
  int clips;
  void (TOrvaneMediaList::*mode)();
  bool modeAfterStart; // repeat needs a current item
  std::vector<int32_t> indexes;
};

class MediaListRealModes : public MediaListReal, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MediaListRealModes, TheListMovesAsTheModeSays) {
  const ModeCase c = GetParam();
  Watchdog watchdog(60, c.name);
  AddClips(c.clips);
  if (!c.modeAfterStart)
    (list.get()->*c.mode)();
  list->Play();
  ASSERT_TRUE(WaitForNext(1, 3000));
  if (c.modeAfterStart)
    (list.get()->*c.mode)();
  ASSERT_TRUE(WaitForNext(c.indexes.size(), 4000 * static_cast<int>(c.indexes.size())));
  EXPECT_EQ(next.Indexes(), c.indexes);
  if (c.mode == &TOrvaneMediaList::SetPlayModeDefault) {
    EXPECT_TRUE(WaitFor([&] { return next.played.load() > 0; }, 5000));
  }
  list->Stop(1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaListRealModes,
    ::testing::Values(
        ModeCase{"default_ends_after_the_last", 1, &TOrvaneMediaList::SetPlayModeDefault, false, {0}},
        ModeCase{"loop_goes_back_to_the_first", 2, &TOrvaneMediaList::SetPlayModeLoop, false, {0, 1, 0}},
        ModeCase{"repeat_repeats_the_current", 2, &TOrvaneMediaList::SetPlayModeRepeat, true, {0, 0}}),
    [](const ::testing::TestParamInfo<ModeCase> &info) { return std::string(info.param.name); });

namespace {

// HTTP/1.0 on 127.0.0.1, any free port, in the GUI thread's event loop: fixed pages by path.
class LoopbackServer : public QObject {
public:
  LoopbackServer() {
    connect(&server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = server.nextPendingConnection()) {
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
          delete buffer;
          socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          buffer->append(socket->readAll());
          const int end = buffer->indexOf("\r\n\r\n");
          if (end < 0)
            return;
          const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
          const QByteArray path = words.size() > 1 ? words[1] : QByteArray();
          requests.push_back(path);
          buffer->clear();
          QByteArray reply;
          if (pages.contains(path)) {
            const auto &page = pages[path];
            reply = "HTTP/1.0 200 OK\r\nContent-Type: " + page.first +
                    "\r\nContent-Length: " + QByteArray::number(page.second.size()) +
                    "\r\nConnection: close\r\n\r\n" + page.second;
          } else {
            reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          }
          socket->write(reply);
          socket->disconnectFromHost();
        });
      }
    });
  }
  bool Listen() { return server.listen(QHostAddress::LocalHost, 0); }
  QByteArray Base() const { return "http://127.0.0.1:" + QByteArray::number(server.serverPort()); }

  QTcpServer server;
  QHash<QByteArray, QPair<QByteArray, QByteArray>> pages;
  std::vector<QByteArray> requests;
};

} // namespace

TEST_F(MediaListReal, APlsPlayListFromLoopbackPlaysItsEntry) {
  Watchdog watchdog(60, "the PLS play list");
  LoopbackServer http;
  ASSERT_TRUE(http.Listen());
  QFile clip(MediaFile("short2.ts"));
  ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
  const QByteArray entry = http.Base() + "/green.ts";
  http.pages["/green.ts"] = {"video/mp2t", clip.readAll()};
  http.pages["/radio.pls"] = {"audio/x-scpls", "[playlist]\nNumberOfEntries=1\nFile1=" + entry +
                                                   "\nTitle1=Green\nLength1=-1\nVersion=2\n"};
  list->Add(QString::fromUtf8(http.Base() + "/radio.pls"));
  list->Play();
  // The play list item, then its entry, which is a sub-item and not in the list itself.
  ASSERT_TRUE(WaitForNext(2, 8000)) << "requests: " << http.requests.size();
  EXPECT_EQ(next.At(0).index, 0);
  EXPECT_EQ(next.At(1).mrl, QString::fromUtf8(entry));
  EXPECT_EQ(next.At(1).index, -1);
  EXPECT_TRUE(WaitFor([&] { return Orvane::libvlc_media_player_get_time(panel->PlayerHandle) > 0; },
                      5000));
  list->Stop(1000);
}

TEST_F(MediaListReal, AnItemThatCannotBeOpenedIsPassedOver) {
  Watchdog watchdog(30, "passing over an unreachable item");
  // Port 1 on loopback: the connection is refused at once.
  list->Add(QStringLiteral("http://127.0.0.1:1/nothing.ts"));
  AddClips(1);
  list->Play();
  ASSERT_TRUE(WaitForNext(2, 6000));
  EXPECT_EQ(next.Indexes(), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(WaitPlaying(3000));
  list->Stop(1000);
}

// Bad items: each is passed over, with the reason in the list's LastError, and the good
// item after it plays; or, when it makes no media, nothing is added and LastError says why.
struct BadItem {
  const char *name;
  QString location;
  bool added;          // becomes an item
  std::string lastError; // part of the list's LastError afterwards ("" : untouched)
};

class MediaListRealBadItems : public MediaListReal, public ::testing::WithParamInterface<BadItem> {};

QString ScratchFile(const char *name, const char *content) {
  static const std::string dir = [] {
    char t[] = "/tmp/orvane_list_bad_XXXXXX";
    return std::string(mkdtemp(t) ? t : "/tmp");
  }();
  const std::string path = dir + "/" + name;
  if (content)
    std::ofstream(path) << content;
  else
    mkdir(path.c_str(), 0755);
  return QString::fromStdString(path);
}

TEST_P(MediaListRealBadItems, ArePassedOverOrNotAdded) {
  const BadItem &row = GetParam();
  Watchdog watchdog(30, row.name);
  list->LastError = "untouched";
  list->Add(row.location);
  EXPECT_EQ(list->Count(), row.added ? 1 : 0);
  AddClips(1);
  list->Play();
  ASSERT_TRUE(WaitFor([&] {
    return next.Size() > 0 && next.At(next.Size() - 1).index == (row.added ? 1 : 0);
  }, 8000)) << "the good clip after it";
  EXPECT_TRUE(WaitPlaying(3000));
  if (row.lastError.empty())
    EXPECT_EQ(list->LastError, "untouched");
  else
    EXPECT_NE(list->LastError.find(row.lastError), std::string::npos) << list->LastError;
  list->Stop(1000);
  EXPECT_EQ(Orvane::libvlc_media_list_player_is_playing(list->ListPlayerHandle), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MediaListRealBadItems,
    ::testing::Values(
        BadItem{"MissingFile", QStringLiteral("/nonexistent/orvane/clip.ts"), true,
                "/nonexistent/orvane/clip.ts (No such file or directory)"},
        BadItem{"ZeroByteFile", ScratchFile("zero.ts", ""), true, "can't be opened"},
        BadItem{"UnknownScheme", QStringLiteral("nosuchscheme://x"), true,
                "unable to open the MRL 'nosuchscheme://x'"},
        BadItem{"UnreachableHost", QStringLiteral("http://127.0.0.1:1/x.ts"), true,
                "cannot connect to 127.0.0.1:1"},
        // A folder is a list of its files; an empty one ends, and the list goes on.
        BadItem{"EmptyFolder", ScratchFile("folder", nullptr), true, ""},
        BadItem{"Empty", QString(), false, "Nothing added: the location is empty"}),
    [](const ::testing::TestParamInfo<BadItem> &info) { return std::string(info.param.name); });

TEST_F(MediaListReal, WhenNoItemCanBeOpenedTheLoopStops) {
  Watchdog watchdog(30, "a loop of unreachable items");
  list->Add(QStringLiteral("http://127.0.0.1:1/a.ts"));
  list->Add(QStringLiteral("http://127.0.0.1:1/b.ts"));
  list->SetPlayModeLoop();
  list->Play();
  Settle(2000);
  // One round over both items, then the list stands still.
  EXPECT_LE(next.Size(), 3u);
  EXPECT_GE(next.Size(), 2u);
}

// The item events run inside Add and Delete while libvlc's list lock is held (it is not
// re-entrant). Their handlers' calls of the list work on that thread: Count and IndexOf at
// once, Add, Delete and Play right after libvlc's call has returned; an exception leaves the
// operation once the lock is given back.
TEST_F(MediaListReal, ItemEventHandlersCallTheList) {
  Watchdog watchdog(30, "list calls from the item events");
  std::vector<std::string> seen;
  auto note = [&](const char *what, void *item, int32_t index) {
    seen.push_back(std::string(what) + " " + std::to_string(index) + " count " +
                   std::to_string(list->Count()) + " at " +
                   std::to_string(list->IndexOf(static_cast<libvlc_media_t *>(item))));
  };
  list->OnWillAddItem = [&](QObject *, const QString &, void *item, int32_t index) {
    note("will-add", item, index);
  };
  list->OnItemAdded = [&](QObject *, const QString &mrl, void *item, int32_t index) {
    note("added", item, index);
    if (mrl.endsWith(QLatin1String("short1.ts"))) {
      list->Add(MediaFile("short2.ts"));
      seen.push_back("nested add returned");
    }
  };
  list->OnItemDeleted = [&](QObject *, const QString &mrl, void *item, int32_t index) {
    note("deleted", item, index);
    if (mrl.endsWith(QLatin1String("short1.ts")))
      list->Delete(0);
  };
  list->Add(MediaFile("short1.ts"));
  EXPECT_EQ(list->Count(), 2);
  list->Delete(0);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "will-add 0 count 0 at -1", "added 0 count 1 at 0", "nested add returned",
                      "will-add 1 count 1 at -1", "added 1 count 2 at 1", "deleted 0 count 1 at -1",
                      "deleted 0 count 0 at -1"}));

  // Play from a handler starts once the item is in.
  list->OnItemAdded = [&](QObject *, const QString &, void *, int32_t) { list->Play(); };
  list->Add(MediaFile("short3.ts"));
  EXPECT_TRUE(WaitPlaying(3000));

  list->OnItemAdded = [](QObject *, const QString &, void *, int32_t) {
    throw std::runtime_error("added failed");
  };
  EXPECT_THROW(list->Add(MediaFile("short1.ts")), std::runtime_error);
  EXPECT_EQ(list->Count(), 2) << "the item is in and the lock given back";
}

// The list player raises its events with its own lock held (libvlc's call of its own list
// player from there waits for ever); from there the list's controls run later on the GUI
// thread: here repeat mode, asked for when the second clip starts, repeats that clip.
TEST_F(MediaListReal, NextItemHandlerSwitchesToRepeat) {
  Watchdog watchdog(30, "a mode change from the next-item event");
  AddClips(3);
  std::mutex mutex;
  std::vector<int32_t> indexes;
  std::atomic<int32_t> countThere{-1};
  list->OnNextItemSet = [&](QObject *, const QString &, void *, int32_t index) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      indexes.push_back(index);
    }
    if (index == 1 && countThere < 0) {
      countThere = list->Count();
      list->SetPlayModeRepeat();
    }
  };
  list->Play();
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return indexes.size() >= 3;
  }, 10000));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(countThere.load(), 3);
}

TEST_F(MediaListReal, StopAndDestroyWhilePlaying) {
  Watchdog watchdog(30, "stopping");
  AddClips(2);
  list->Play();
  ASSERT_TRUE(WaitPlaying(3000));
  QElapsedTimer t;
  t.start();
  list->Stop(1000);
  EXPECT_LT(t.elapsed(), 1300);
  list->Play();
  ASSERT_TRUE(WaitPlaying(3000));
  t.restart();
  list.reset();
  // 100 ms for callbacks to run out, then libvlc 3's stop (which returns stopped) and a wait
  // that the list bounds at 3 s.
  EXPECT_LT(t.elapsed(), 4000);
  EXPECT_NE(panel->GetState(), libvlc_Playing);
}

// An item event's handler that destroys the list, while the list plays: libvlc is still in
// the middle of the add or remove call that raised the event, with the list lock held. The
// call returns, the list's libvlc objects are given up once libvlc is done with them, and the
// panel plays a new list afterwards. Under ASan nothing of the destroyed list is touched.
struct DestroyingHandler {
  const char *name;
  TNotifyMediaListItem TOrvaneMediaList::*event;
  void (*call)(TOrvaneMediaList *list); // the call that raises the event
  bool throws;                          // the handler throws after destroying the list
};

const DestroyingHandler DestroyingHandlers[] = {
    {"WillAddItem", &TOrvaneMediaList::OnWillAddItem,
     [](TOrvaneMediaList *l) { l->Add(MediaFile("short3.ts")); }, false},
    {"ItemAdded", &TOrvaneMediaList::OnItemAdded,
     [](TOrvaneMediaList *l) { l->Add(MediaFile("short3.ts")); }, false},
    {"WillDeleteItem", &TOrvaneMediaList::OnWillDeleteItem,
     [](TOrvaneMediaList *l) { l->Delete(1); }, false},
    {"ItemDeletedByClear", &TOrvaneMediaList::OnItemDeleted,
     [](TOrvaneMediaList *l) { l->Clear(); }, false},
    {"ItemAddedThenThrows", &TOrvaneMediaList::OnItemAdded,
     [](TOrvaneMediaList *l) { l->Add(MediaFile("short3.ts")); }, true},
};

class MediaListRealDestroyed : public MediaListReal,
                               public ::testing::WithParamInterface<DestroyingHandler> {};

TEST_P(MediaListRealDestroyed, InsideItsOwnItemEvent) {
  Watchdog watchdog(30, "the list destroyed inside its item event");
  AddClips(2);
  list->Play();
  ASSERT_TRUE(WaitPlaying(5000));
  int calls = 0;
  (list.get()->*GetParam().event) = [&](QObject *, const QString &, void *, int32_t) {
    ++calls;
    list.reset();
    if (GetParam().throws)
      throw std::runtime_error("after the delete");
  };
  TOrvaneMediaList *raw = list.get();
  if (GetParam().throws)
    EXPECT_THROW(GetParam().call(raw), std::runtime_error);
  else
    GetParam().call(raw);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list, nullptr);
  EXPECT_NE(panel->GetState(), libvlc_Playing) << "the destroyed list's player was stopped";

  // The panel goes on with a list of its own.
  list = std::make_unique<TOrvaneMediaList>();
  list->SetPlayer(panel);
  list->Add(MediaFile("short1.ts"));
  ASSERT_EQ(list->Count(), 1);
  list->Play();
  EXPECT_TRUE(WaitFor([&] { return panel->GetState() == libvlc_Playing; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Handlers, MediaListRealDestroyed, ::testing::ValuesIn(DestroyingHandlers),
                         [](const ::testing::TestParamInfo<DestroyingHandler> &i) {
                           return std::string(i.param.name);
                         });
