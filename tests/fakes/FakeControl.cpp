// The call record of the fake libvlc.
#include "FakeControl.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {
std::mutex recordLock;
std::string record;
// Backs the pointer that fake_log returns, which holds only until the next fake_log call.
std::string snapshot;
} // namespace

extern "C" void fake_record(const char *fmt, ...) {
  char buf[4096];
  va_list ap;
  va_start(ap, fmt);
  // Text past 4095 characters is cut off; buf is local, so no lock is needed yet.
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  std::lock_guard<std::mutex> guard(recordLock);
  record += buf;
  record += '\n';
}

extern "C" const char *fake_log() {
  std::lock_guard<std::mutex> guard(recordLock);
  snapshot = record;
  return snapshot.c_str();
}

extern "C" void fake_clear() {
  std::lock_guard<std::mutex> guard(recordLock);
  // Leaves snapshot alone, so text already handed out stays readable.
  record.clear();
}
