// What the components need to know about the thread they run on: whether it is inside one
// of the library's libvlc callbacks, and how a user handler is called from there. Private to
// the component library.
#pragma once

#include <QObject>
#include <QThread>

#include <exception>
#include <string>

namespace Orvane {

/// How deep this thread is inside the components' libvlc callbacks.
inline thread_local int LibVlcCallbackDepth = 0;

/// Marks the thread as inside a libvlc callback for its lifetime.
class TLibVlcCallbackScope {
public:
  TLibVlcCallbackScope() { ++LibVlcCallbackDepth; }
  ~TLibVlcCallbackScope() { --LibVlcCallbackDepth; }
  TLibVlcCallbackScope(const TLibVlcCallbackScope &) = delete;
  TLibVlcCallbackScope &operator=(const TLibVlcCallbackScope &) = delete;
};

/// Whether a component's operation called here must not reach libvlc: inside one of
/// libvlc's callbacks libvlc holds its own locks, and may be waiting for this very thread
/// (a stop joins the thread that raises the events); on a thread other than the
/// component's, libvlc could be waiting for it too, and the component's state is that
/// thread's.
inline bool MustNotCallLibVlcHere(const QObject *component) {
  return LibVlcCallbackDepth > 0 || QThread::currentThread() != component->thread();
}

/// What the exception being handled says; called inside a catch block.
inline std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception &e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

/// Calls a user handler where libvlc called the library: an exception must not unwind
/// into libvlc's C frames, which would end the program. False when it threw; failure then
/// says what.
template <typename Fn> bool CallHandlerGuarded(Fn &&handler, std::string &failure) {
  try {
    handler();
    return true;
  } catch (...) {
    failure = CurrentExceptionText();
  }
  return false;
}

/// The text that tells the user a handler threw: "<name> raised an exception: <what>".
inline std::string HandlerFailureText(const char *handlerName, const std::string &failure) {
  return std::string(handlerName) + " raised an exception: " + failure;
}

} // namespace Orvane
