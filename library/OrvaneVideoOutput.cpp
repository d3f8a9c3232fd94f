// Whether libvlc's OpenGL output would render in software: what mesa needs for rendering on
// the GPU (a local display whose X server offers direct rendering, a render device this user
// may open, no software rasteriser asked for), read once per process.
#include "OrvaneVideoOutput.h"

#include "OrvaneHelpers.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <string>

#if defined(ORVANE_HAVE_XCB)
#include <dirent.h>
#include <unistd.h>
#include <xcb/xcb.h>
#endif

namespace Orvane {

namespace {

#if defined(ORVANE_HAVE_XCB)

// A boolean environment variable as mesa reads it: set, and not one of its words for no.
bool EnvironmentSaysYes(const char *name) {
  const char *value = std::getenv(name);
  if (!value || !*value)
    return false;
  const std::string v = AsciiLowered(std::string(value));
  return v != "0" && v != "n" && v != "no" && v != "f" && v != "false";
}

bool SoftwareForced() {
  if (EnvironmentSaysYes("LIBGL_ALWAYS_SOFTWARE"))
    return true;
  const char *driver = std::getenv("GALLIUM_DRIVER");
  return driver && (std::strcmp(driver, "llvmpipe") == 0 || std::strcmp(driver, "softpipe") == 0 ||
                    std::strcmp(driver, "swr") == 0);
}

// [protocol/][host]:display[.screen]: a host other than "unix" (ssh's "localhost:10.0"
// included) means a TCP connection, over which no device can be handed to the client.
bool RemoteDisplay(const char *display) {
  if (!display || !*display || display[0] == '/')
    return false;
  std::string text = display;
  const size_t slash = text.find('/');
  if (slash != std::string::npos) {
    if (text.compare(0, slash, "unix") == 0)
      return false;
    text = text.substr(slash + 1);
  }
  const size_t colon = text.rfind(':');
  const std::string host = colon == std::string::npos ? text : text.substr(0, colon);
  return !host.empty() && host != "unix";
}

// Render nodes are made only by drivers that render (a display-only driver such as
// simpledrm or bochs has a card node alone); NVIDIA's own driver has its control device.
bool RenderDevice() {
  if (access("/dev/nvidiactl", R_OK | W_OK) == 0)
    return true;
  DIR *dir = opendir("/dev/dri");
  if (!dir)
    return false;
  bool found = false;
  while (const dirent *entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, "renderD", 7) != 0)
      continue;
    const std::string path = std::string("/dev/dri/") + entry->d_name;
    if (access(path.c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// One round trip on Qt's connection: the three requests go out before the first reply is read.
bool DirectRendering(xcb_connection_t *connection) {
  static const char *const extensions[] = {"DRI3", "DRI2", "NV-GLX"};
  constexpr int count = sizeof extensions / sizeof extensions[0];
  xcb_query_extension_cookie_t cookies[count];
  for (int i = 0; i < count; ++i)
    cookies[i] = xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(extensions[i])),
                                     extensions[i]);
  bool present = false;
  for (int i = 0; i < count; ++i)
    if (xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookies[i], nullptr)) {
      present = present || reply->present;
      std::free(reply);
    }
  return present;
}

#endif

} // namespace

bool OpenGlRendersInSoftware(const TOpenGlEnvironment &e) {
  if (!e.x11)
    return false;
  return e.softwareForced || e.remoteDisplay || !e.directRendering || !e.renderDevice;
}

TOpenGlEnvironment ReadOpenGlEnvironment() {
  TOpenGlEnvironment e;
#if defined(ORVANE_HAVE_XCB)
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
    return e;
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  if (!connection)
    return e;
  e.x11 = true;
  e.softwareForced = SoftwareForced();
  // libvlc opens its own connection to the display that DISPLAY names.
  e.remoteDisplay = RemoteDisplay(std::getenv("DISPLAY"));
  e.directRendering = DirectRendering(connection);
  e.renderDevice = RenderDevice();
#endif
  return e;
}

const TOpenGlEnvironment &ProcessOpenGlEnvironment() {
  static const TOpenGlEnvironment environment = ReadOpenGlEnvironment();
  return environment;
}

} // namespace Orvane
