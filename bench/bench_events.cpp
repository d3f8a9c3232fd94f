// The event bridge: libvlc events raised on libvlc-like threads, through
// TOrvanePlayer::PlayerEventCallback and the panel's queued messages, to the published
// handler on the GUI thread; against the same number of bare QCoreApplication::postEvent
// calls that carry two words to a plain receiver.
//
//   BM_Throughput/bridge:0 (bare), :1 (bridge), :2 (bridge with the raw hook assigned)
//       4 threads raise 10000 time events each as fast as they can while the GUI thread
//       delivers; the time runs from the start signal to the last delivery. Counters:
//       events/s, delivered (all of them, every iteration) and out_of_order (events that
//       broke their raising thread's order; must be 0).
//   BM_Latency/bridge, BM_Latency/bare   one thread raises 2000 events 200 us apart to an
//       idle GUI thread (blocked in its event loop); each carries its raise time, and the
//       handler takes the difference. Counters: median and p99 in microseconds.
//   BM_HookCall/kind:0 (std::function), :1 (TThreadSafeEvent), :2 (TThreadSafeEvent, none
//       assigned), on 1 and 4 threads: the raw hook's read and call on the hot path alone,
//       against a plain std::function call (which a concurrent assignment would race with).
//   BM_Deliver/kind:0 (bare receiver), :1 (panel, field only), :2 (panel, field and a slot
//       on mediaPlayerTimeChanged): one time message handed to the receiver's event()
//       (sendEvent, no queue), the GUI thread's whole share of an event.
//   BM_EmitUnconnected   mediaPlayerTimeChanged emitted with nothing connected: what the
//       signal adds to every event when nobody listens.
// A summary line at the end gives the bridge's throughput as a share of the bare posts.
//
// No libvlc is loaded: the events are built as libvlc 3 builds them and handed to the
// callback directly, which is what libvlc's event manager does. No video output is used.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "OrvaneThreadSafeEvent.h"
#include "OrvanePlayerMessage.h"

using Orvane::TOrvanePlayer;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Threads = 4;
constexpr int PerThread = 10000;
constexpr int LatencyEvents = 2000;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// --- the bare baseline: postEvent of an event with two words --------------------------

const QEvent::Type BareType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct BareEvent : QEvent {
  BareEvent(intptr_t w, intptr_t l) : QEvent(BareType), wParam(w), lParam(l) {}
  intptr_t wParam;
  intptr_t lParam;
};

class BareReceiver : public QObject {
public:
  std::function<void(int64_t)> handler;

protected:
  bool event(QEvent *e) override {
    if (e->type() != BareType)
      return QObject::event(e);
    auto *b = static_cast<BareEvent *>(e);
    handler(static_cast<int64_t>(static_cast<int32_t>(b->wParam)) * INT64_C(4294967296) +
            static_cast<int64_t>(static_cast<uint32_t>(b->lParam)));
    return true;
  }
};

void PostBare(BareReceiver *r, int64_t t) {
  const auto u = static_cast<uint64_t>(t);
  QCoreApplication::postEvent(
      r, new BareEvent(static_cast<int32_t>(static_cast<uint32_t>(u >> 32)),
                       static_cast<int32_t>(static_cast<uint32_t>(u))));
}

// --- the bridge ------------------------------------------------------------------------

void RaiseTime(TOrvanePlayer *panel, int64_t t) {
  libvlc_event_t ev{};
  ev.type = libvlc_MediaPlayerTimeChanged;
  ev.p_obj = nullptr;
  ev.u.media_player_time_changed.new_time = t;
  TOrvanePlayer::PlayerEventCallback(&ev, panel);
}

TOrvanePlayer *panel = nullptr;
BareReceiver *bare = nullptr;

/// What the handlers receive, on the GUI thread.
struct Tally {
  int delivered = 0;
  int outOfOrder = 0;
  int next[Threads] = {};
  void Reset() { *this = Tally(); }
  void Take(int64_t t) {
    const int k = static_cast<int>(t >> 32);
    const int seq = static_cast<int>(t & 0xffffffff);
    if (k < 0 || k >= Threads || seq != next[k])
      ++outOfOrder;
    if (k >= 0 && k < Threads)
      next[k] = seq + 1;
    ++delivered;
  }
};
Tally tally;

using RaiseFn = std::function<void(int64_t)>;

RaiseFn Raiser(bool bridge) {
  if (bridge)
    return [](int64_t t) { RaiseTime(panel, t); };
  return [](int64_t t) { PostBare(bare, t); };
}

void InstallHandler(bool bridge, std::function<void(int64_t)> h) {
  if (bridge)
    panel->OnMediaPlayerTimeChanged = [h](QObject *, int64_t t) { h(t); };
  else
    bare->handler = h;
}

struct Totals {
  double seconds = 0;
  double events = 0;
};
Totals totals[2]; // [bare, bridge]

std::atomic<long> hookCalls{0};

void BM_Throughput(benchmark::State &state) {
  const bool bridge = state.range(0) != 0;
  const bool hook = state.range(0) == 2;
  InstallHandler(bridge, [](int64_t t) { tally.Take(t); });
  if (hook)
    panel->OnMediaPlayerEvent = [](Orvane::libvlc_event_t_ptr, void *) {
      hookCalls.fetch_add(1, std::memory_order_relaxed);
    };
  else
    panel->OnMediaPlayerEvent = nullptr;
  const RaiseFn raise = Raiser(bridge);
  constexpr int total = Threads * PerThread;
  bool allDelivered = true;
  int outOfOrder = 0;
  for (auto _ : state) {
    tally.Reset();
    std::atomic<bool> go{false};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < Threads; ++k)
      threads.emplace_back([&, k] {
        ++ready;
        while (!go.load(std::memory_order_acquire))
          std::this_thread::yield();
        for (int i = 0; i < PerThread; ++i)
          raise((static_cast<int64_t>(k) << 32) | i);
      });
    while (ready.load() < Threads)
      std::this_thread::yield();
    const auto start = Clock::now();
    go.store(true, std::memory_order_release);
    while (tally.delivered < total)
      QCoreApplication::sendPostedEvents();
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(secs);
    for (auto &t : threads)
      t.join();
    QCoreApplication::sendPostedEvents();
    allDelivered = allDelivered && tally.delivered == total;
    outOfOrder += tally.outOfOrder;
    if (!hook) {
      totals[bridge].seconds += secs;
      totals[bridge].events += total;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * total);
  state.counters["delivered"] = allDelivered ? 1 : 0;
  state.counters["out_of_order"] = outOfOrder;
  state.SetLabel(hook     ? "PlayerEventCallback with OnMediaPlayerEvent -> OnMediaPlayerTimeChanged"
                 : bridge ? "PlayerEventCallback -> OnMediaPlayerTimeChanged"
                          : "bare postEvent, two words");
  panel->OnMediaPlayerEvent = nullptr;
}

// --- the raw hook's read on the hot path -------------------------------------------------

using IntHandler = std::function<void(int)>;
IntHandler plainHook;
Orvane::TThreadSafeEvent<IntHandler> safeHook;
Orvane::TThreadSafeEvent<IntHandler> emptyHook;
std::atomic<long> hookSum{0};

void BM_HookCall(benchmark::State &state) {
  // The hooks were assigned before the threads started (main).
  const int64_t kind = state.range(0);
  for (auto _ : state) {
    switch (kind) {
    case 0:
      if (plainHook)
        plainHook(1);
      break;
    case 1:
      safeHook.Raise(1);
      break;
    default:
      emptyHook.Raise(1);
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kind == 0 ? "std::function" : kind == 1 ? "TThreadSafeEvent" : "TThreadSafeEvent, unassigned");
}

void BM_Latency(benchmark::State &state) {
  const bool bridge = state.range(0) != 0;
  std::vector<double> micros;
  micros.reserve(LatencyEvents);
  QEventLoop loop;
  InstallHandler(bridge, [&](int64_t t) {
    micros.push_back((NowNs() - t) / 1000.0);
    if (static_cast<int>(micros.size()) == LatencyEvents)
      loop.quit();
  });
  const RaiseFn raise = Raiser(bridge);
  for (auto _ : state) {
    micros.clear();
    std::thread raiser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the loop is idle by then
      for (int i = 0; i < LatencyEvents; ++i) {
        raise(NowNs());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    const auto start = Clock::now();
    loop.exec();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    raiser.join();
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
  state.counters["p99_us"] = micros.empty() ? 0 : micros[micros.size() * 99 / 100];
  state.counters["delivered"] = static_cast<double>(micros.size()) == LatencyEvents ? 1 : 0;
  state.SetLabel(bridge ? "PlayerEventCallback -> OnMediaPlayerTimeChanged" : "bare postEvent, two words");
}

void BM_Deliver(benchmark::State &state) {
  const int64_t kind = state.range(0);
  int64_t sum = 0;
  InstallHandler(kind != 0, [&sum](int64_t t) { sum += t; });
  QMetaObject::Connection slot;
  if (kind == 2)
    slot = QObject::connect(panel, &TOrvanePlayer::mediaPlayerTimeChanged, panel,
                            [&sum](qint64 t) { sum -= t; });
  int64_t t = 0;
  for (auto _ : state) {
    ++t;
    if (kind == 0) {
      BareEvent e(0, static_cast<int32_t>(t));
      QCoreApplication::sendEvent(bare, &e);
    } else {
      Orvane::TOrvanePlayerMessage m(0x400 + libvlc_MediaPlayerTimeChanged, 0,
                                     static_cast<int32_t>(t));
      QCoreApplication::sendEvent(panel, &m);
    }
  }
  benchmark::DoNotOptimize(sum);
  QObject::disconnect(slot);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kind == 0   ? "bare receiver, handler"
                 : kind == 1 ? "panel: field, signal with nothing connected"
                             : "panel: field, signal with one slot");
}

void BM_EmitUnconnected(benchmark::State &state) {
  int64_t t = 0;
  for (auto _ : state)
    emit panel->mediaPlayerTimeChanged(++t);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("mediaPlayerTimeChanged, nothing connected");
}

BENCHMARK(BM_Throughput)->ArgName("bridge")->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HookCall)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Threads(1)->Threads(4);
BENCHMARK(BM_Deliver)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_EmitUnconnected);
BENCHMARK(BM_Latency)->ArgName("bridge")->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  // Widgets need a display: without one, Qt's offscreen platform serves.
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  panel = new TOrvanePlayer();
  bare = new BareReceiver();
  plainHook = [](int v) { hookSum.fetch_add(v, std::memory_order_relaxed); };
  safeHook = plainHook;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (totals[0].seconds > 0 && totals[1].seconds > 0) {
    const double bareRate = totals[0].events / totals[0].seconds;
    const double bridgeRate = totals[1].events / totals[1].seconds;
    std::printf("throughput: bridge %.0f events/s, bare posts %.0f events/s, bare/bridge %.2fx\n",
                bridgeRate, bareRate, bareRate / bridgeRate);
  }
  delete bare;
  delete panel;
  return 0;
}
