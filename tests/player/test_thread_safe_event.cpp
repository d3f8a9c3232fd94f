// TThreadSafeEvent, the field of the handlers that libvlc calls on its own threads: used like
// a std::function, assignable while other threads raise it, and freeing a replaced handler
// only once no raise can still run it (ASan sees a handler freed too early, TSan a race).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "OrvaneThreadSafeEvent.h"

using Orvane::TThreadSafeEvent;

namespace {

using Handler = std::function<void(int)>;
using Event = TThreadSafeEvent<Handler>;

// A handler that holds a token: the token's owners tell whether the handler still exists.
Handler Holding(std::shared_ptr<int> token, std::atomic<int> *sum) {
  return [token, sum](int v) { *sum += v; };
}

TEST(ThreadSafeEvent, IsUsedLikeTheStdFunctionItHolds) {
  std::atomic<int> sum{0};
  Event e;
  EXPECT_FALSE(e);
  EXPECT_FALSE(e.Raise(1));
  e = [&](int v) { sum += v; };
  EXPECT_TRUE(e);
  EXPECT_TRUE(e.Raise(2));
  EXPECT_EQ(sum.load(), 2);

  // Saving into a std::function and restoring it, as a form does around a change.
  Handler saved = e;
  e = nullptr;
  EXPECT_FALSE(e);
  EXPECT_FALSE(e.Raise(5));
  e = saved;
  EXPECT_TRUE(e.Raise(3));
  EXPECT_EQ(sum.load(), 5);

  // An empty std::function leaves it unassigned; a copy holds the same handler.
  Event copy = e;
  e = Handler();
  EXPECT_FALSE(e);
  EXPECT_TRUE(copy.Raise(4));
  EXPECT_EQ(sum.load(), 9);
  Handler none = e;
  EXPECT_FALSE(none);
}

TEST(ThreadSafeEvent, AReplacedHandlerIsFreedOnceNoRaiseRunsIt) {
  std::atomic<int> sum{0};
  Event e;
  auto first = std::make_shared<int>(1);
  std::weak_ptr<int> firstAlive = first;
  e = Holding(std::move(first), &sum);
  e.Raise(1);
  e = Holding(std::make_shared<int>(2), &sum);
  EXPECT_TRUE(firstAlive.expired()) << "no raise was running: freed at once";

  // A handler that replaces itself keeps running with its own captures.
  auto self = std::make_shared<int>(3);
  std::weak_ptr<int> selfAlive = self;
  bool aliveAfterReplacing = false;
  e = [&, self](int) {
    e = [](int) {};
    aliveAfterReplacing = !selfAlive.expired() && *self == 3;
  };
  self.reset();
  e.Raise(0);
  EXPECT_TRUE(aliveAfterReplacing);
  EXPECT_FALSE(selfAlive.expired()) << "its raise ran when it was replaced";
  e = nullptr;
  EXPECT_TRUE(selfAlive.expired()) << "the next assignment frees it";
}

TEST(ThreadSafeEvent, AHandlerThatReplacesItselfOnEveryRaiseKeepsOnlyAFewAlive) {
  // One live count per generation of handlers that still exist.
  auto live = std::make_shared<std::atomic<int>>(0);
  struct Token {
    explicit Token(std::shared_ptr<std::atomic<int>> l) : live(std::move(l)) { ++*live; }
    ~Token() { --*live; }
    std::shared_ptr<std::atomic<int>> live;
  };
  Event e;
  int peak = 0;
  std::function<Handler()> next = [&]() -> Handler {
    auto token = std::make_shared<Token>(live);
    return [&, token](int) { e = next(); };
  };
  e = next();
  for (int i = 0; i < 10000; ++i) {
    e.Raise(i);
    peak = std::max(peak, live->load());
  }
  EXPECT_LE(peak, 4);
  e = nullptr;
  EXPECT_EQ(live->load(), 0);
}

TEST(ThreadSafeEvent, AssignedWhileFourThreadsRaiseIt) {
  std::atomic<long> sum{0};
  std::atomic<bool> stop{false};
  auto live = std::make_shared<int>(0);
  std::weak_ptr<int> anyAlive = live;
  {
    Event e;
    std::vector<std::thread> raisers;
    for (int k = 0; k < 4; ++k)
      raisers.emplace_back([&] {
        while (!stop)
          e.Raise(1);
      });
    for (int i = 0; i < 20000; ++i) {
      auto token = live;
      if (i % 3 == 2)
        e = nullptr;
      else
        e = [&sum, token](int v) { sum += v; };
      Event saved = e;
      e = saved;
    }
    live.reset();
    stop = true;
    for (auto &t : raisers)
      t.join();
    EXPECT_GT(sum.load(), 0);
  }
  EXPECT_TRUE(anyAlive.expired()) << "every handler was freed with the event";
}

} // namespace
