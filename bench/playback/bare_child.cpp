// The bare side of the playback benchmark: what a program does that embeds libvlc by hand.
// A native child widget fills the window and is given to libvlc with
// libvlc_media_player_set_xwindow; the few functions needed are looked up directly in
// libvlc (ORVANE_LIBVLC_DIR, else the loader's search path), nothing of the library is used.
#include "PlaybackChild.h"

#include <dlfcn.h>

#include <cstdlib>

#include <vlc/vlc.h>

namespace {

struct LibVlc {
  decltype(&::libvlc_new) new_;
  decltype(&::libvlc_release) release;
  decltype(&::libvlc_media_new_path) media_new_path;
  decltype(&::libvlc_media_add_option) media_add_option;
  decltype(&::libvlc_media_release) media_release;
  decltype(&::libvlc_media_player_new_from_media) player_new_from_media;
  decltype(&::libvlc_media_player_set_xwindow) set_xwindow;
  decltype(&::libvlc_media_player_play) play;
  decltype(&::libvlc_media_player_stop) stop;
  decltype(&::libvlc_media_player_release) player_release;
  decltype(&::libvlc_media_player_event_manager) event_manager;
  decltype(&::libvlc_event_attach) event_attach;

  bool Load() {
    const char *dir = std::getenv("ORVANE_LIBVLC_DIR");
    const std::string path = dir && *dir ? std::string(dir) + "/libvlc.so.5" : "libvlc.so.5";
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!h)
      return false;
    bool ok = true;
    auto get = [&](auto &slot, const char *name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(h, name));
      ok = ok && slot;
    };
    get(new_, "libvlc_new");
    get(release, "libvlc_release");
    get(media_new_path, "libvlc_media_new_path");
    get(media_add_option, "libvlc_media_add_option");
    get(media_release, "libvlc_media_release");
    get(player_new_from_media, "libvlc_media_player_new_from_media");
    get(set_xwindow, "libvlc_media_player_set_xwindow");
    get(play, "libvlc_media_player_play");
    get(stop, "libvlc_media_player_stop");
    get(player_release, "libvlc_media_player_release");
    get(event_manager, "libvlc_media_player_event_manager");
    get(event_attach, "libvlc_event_attach");
    return ok;
  }
};

// libvlc's thread: the exit is queued to the GUI thread.
void OnEvent(const libvlc_event_t *event, void *) {
  const int code = event->type == libvlc_MediaPlayerEndReached ? 0 : 2;
  QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char **argv) {
  PlaybackChild::Arguments args;
  if (!PlaybackChild::Parse(argc, argv, args))
    return 1;
  QApplication app(argc, argv);
  LibVlc vlc{};
  if (!vlc.Load())
    return 2;
  QWidget window;
  PlaybackChild::SetUpWindow(window);
  auto *video = new QWidget(&window);
  video->setAttribute(Qt::WA_NativeWindow);
  video->setAttribute(Qt::WA_NoSystemBackground);
  // Focusable as the panel is: the first widget that takes the focus starts Qt's
  // accessibility bridge (a D-Bus connection and its thread, several ms before the first
  // picture), which every program with a focusable widget pays once; both children pay it.
  video->setFocusPolicy(Qt::StrongFocus);
  video->setGeometry(0, 0, PlaybackChild::WindowWidth, PlaybackChild::WindowHeight);

  std::vector<const char *> argvVlc;
  for (const std::string &o : args.startOptions)
    argvVlc.push_back(o.c_str());
  libvlc_instance_t *instance = vlc.new_(static_cast<int>(argvVlc.size()), argvVlc.data());
  if (!instance)
    return 2;
  libvlc_media_t *media = vlc.media_new_path(instance, args.media.c_str());
  vlc.media_add_option(media, PlaybackChild::MediaOption);
  libvlc_media_player_t *player = vlc.player_new_from_media(media);
  vlc.media_release(media);
  libvlc_event_manager_t *events = vlc.event_manager(player);
  vlc.event_attach(events, libvlc_MediaPlayerEndReached, OnEvent, nullptr);
  vlc.event_attach(events, libvlc_MediaPlayerEncounteredError, OnEvent, nullptr);

  window.show();
  QTimer::singleShot(0, &window, [&] {
    PlaybackChild::ReportArea(*video);
    vlc.set_xwindow(player, static_cast<uint32_t>(video->winId()));
    vlc.play(player);
    PlaybackChild::ReportPlayed();
  });
  PlaybackChild::ArmTimeLimit();
  const int rc = app.exec();
  vlc.stop(player);
  vlc.player_release(player);
  vlc.release(instance);
  return rc;
}
