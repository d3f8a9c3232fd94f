// A watchdog for a test step that must not hang: a hang inside libvlc would keep the GUI
// thread forever, so the program ends with a message instead.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace OrvaneTest {

class Watchdog {
public:
  Watchdog(int seconds, const char *what) {
    thread = std::thread([this, seconds, what] {
      std::unique_lock<std::mutex> lock(mutex);
      if (!done.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished; })) {
        std::fprintf(stderr, "watchdog: %s did not finish within %d s (deadlock?)\n", what,
                     seconds);
        std::fflush(stderr);
        std::abort();
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      finished = true;
    }
    done.notify_all();
    thread.join();
  }
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

private:
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread thread;
};

} // namespace OrvaneTest
