// TThreadSafeEvent: an event field that one thread may assign while another raises it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <type_traits>
#include <utility>

namespace Orvane {

template <typename Handler> class TThreadSafeEvent;

namespace Detail {
/// Whether C can be held by the event's handler type H (and is neither an event nor nullptr).
template <typename C, typename Event, typename H>
constexpr bool IsEventCallable = !std::is_same_v<std::decay_t<C>, Event> &&
                                 !std::is_same_v<std::decay_t<C>, std::nullptr_t> &&
                                 std::is_constructible_v<H, C &&>;
} // namespace Detail

/// An event field for handlers that libvlc calls on its own threads. It is assigned like the
/// std::function it holds (a callable or nullptr), tested, and copied to save and restore
/// it (also into a std::function); Raise calls it. It may be assigned on any thread at any
/// time, also from inside its own handler: a call that is running keeps the handler it
/// started with, and the next call gets the new one. (It is deliberately not callable
/// itself: a std::function made from it would then wrap the event instead of copying its
/// handler.)
///
/// Raising it takes no lock: a raise counts itself in one of two reader counters and reads
/// the current handler through an atomic pointer. A handler that was replaced is freed by a
/// later assignment (or by the destructor) once no raise that may still run it is counted.
template <typename... A> class TThreadSafeEvent<std::function<void(A...)>> {
public:
  /// The handler type.
  using Handler = std::function<void(A...)>;

  /// Unassigned.
  TThreadSafeEvent() = default;
  /// Unassigned.
  TThreadSafeEvent(std::nullptr_t) {}
  /// Holds a copy of the callable (an empty one leaves the event unassigned).
  template <typename C,
            typename = std::enable_if_t<Detail::IsEventCallable<C, TThreadSafeEvent, Handler>>>
  TThreadSafeEvent(C &&callable) {
    Store(Handler(std::forward<C>(callable)));
  }
  /// Holds the handler that other holds now.
  TThreadSafeEvent(const TThreadSafeEvent &other) { Store(other.Get()); }
  /// Frees the handlers; no raise may run any more.
  ~TThreadSafeEvent() {
    delete current.load();
    FreeList(pending);
    FreeList(waiting);
  }

  /// Takes the handler that other holds now.
  TThreadSafeEvent &operator=(const TThreadSafeEvent &other) {
    if (this != &other)
      Store(other.Get());
    return *this;
  }
  /// Unassigns.
  TThreadSafeEvent &operator=(std::nullptr_t) {
    Store(Handler());
    return *this;
  }
  /// Takes a copy of the callable (an empty one unassigns).
  template <typename C,
            typename = std::enable_if_t<Detail::IsEventCallable<C, TThreadSafeEvent, Handler>>>
  TThreadSafeEvent &operator=(C &&callable) {
    Store(Handler(std::forward<C>(callable)));
    return *this;
  }

  /// Whether a handler is assigned.
  explicit operator bool() const noexcept {
    return current.load(std::memory_order_acquire) != nullptr;
  }
  /// A copy of the handler (empty when unassigned).
  Handler Get() const {
    Handler copy;
    Read([&](const Handler &h) { copy = h; });
    return copy;
  }
  /// A copy of the handler, as a std::function.
  operator Handler() const { return Get(); }

  /// Calls the handler if one is assigned; whether it did.
  template <typename... P> bool Raise(P &&...args) const {
    return Read([&](const Handler &h) { h(std::forward<P>(args)...); });
  }

private:
  struct Node {
    explicit Node(Handler h) : handler(std::move(h)) {}
    Handler handler;
    Node *next = nullptr;
  };

  // Counts a raise in the reader counter of the epoch it started in.
  class ReaderScope {
  public:
    explicit ReaderScope(const TThreadSafeEvent &e) : event(e) {
      for (;;) {
        epoch = event.epoch.load();
        event.readers[epoch & 1].fetch_add(1);
        // A flip in between: this raise may already see handlers of the new epoch, so it
        // counts there instead.
        if (event.epoch.load() == epoch)
          return;
        event.readers[epoch & 1].fetch_sub(1);
      }
    }
    ~ReaderScope() { event.readers[epoch & 1].fetch_sub(1); }
    ReaderScope(const ReaderScope &) = delete;
    ReaderScope &operator=(const ReaderScope &) = delete;

  private:
    const TThreadSafeEvent &event;
    unsigned epoch = 0;
  };

  template <typename Fn> bool Read(Fn &&use) const {
    // The usual case, nothing assigned, costs one load.
    if (!current.load(std::memory_order_relaxed))
      return false;
    ReaderScope counted(*this);
    const Node *node = current.load();
    if (!node)
      return false;
    use(node->handler);
    return true;
  }

  void Store(Handler h) {
    Node *fresh = h ? new Node(std::move(h)) : nullptr;
    Node *freeable = nullptr;
    {
      std::lock_guard<std::mutex> guard(writeLock);
      if (Node *old = current.exchange(fresh)) {
        old->next = pending;
        pending = old;
      }
      freeable = Advance();
    }
    // A handler's destructor may assign this event again: it runs outside the lock.
    FreeList(freeable);
  }

  // Moves the replaced handlers through two grace periods: "waiting" were replaced before
  // the last epoch flip, so only raises counted in the epoch before it can still hold
  // them; "pending" were replaced since. Returns what can be freed now.
  Node *Advance() {
    const unsigned e = epoch.load();
    Node *freeable = nullptr;
    if (waiting) {
      if (readers[(e - 1) & 1].load() != 0)
        return nullptr; // tried again at the next assignment
      freeable = std::exchange(waiting, nullptr);
    }
    if (pending) {
      waiting = std::exchange(pending, nullptr);
      epoch.store(e + 1);
      if (readers[e & 1].load() == 0)
        Append(freeable, std::exchange(waiting, nullptr));
    }
    return freeable;
  }

  static void Append(Node *&list, Node *more) {
    if (!more)
      return;
    Node *tail = more;
    while (tail->next)
      tail = tail->next;
    tail->next = list;
    list = more;
  }

  static void FreeList(Node *list) {
    while (list) {
      Node *next = list->next;
      delete list;
      list = next;
    }
  }

  // All atomics use sequential consistency: a raise's count and its read of the handler
  // must be ordered against an assignment's exchange and its check of the counters.
  std::atomic<Node *> current{nullptr};
  std::atomic<unsigned> epoch{0};
  mutable std::atomic<int> readers[2] = {{0}, {0}};
  std::mutex writeLock;
  Node *pending = nullptr;
  Node *waiting = nullptr;
};

} // namespace Orvane
