// Whether libvlc's OpenGL output would render in software on this display. Given a window,
// libvlc 3 takes its OpenGL output first; without direct rendering on a GPU that output runs
// in software (llvmpipe), at several times the CPU time of the X11 outputs. Private to the
// library.
#pragma once

namespace Orvane {

/// What the choice rests on, read from the process's display and environment.
struct TOpenGlEnvironment {
  /// The program runs on X11 (Qt's xcb platform); elsewhere nothing here is read.
  bool x11 = false;
  /// The display is reached over the network (DISPLAY names a host), where no direct
  /// rendering is possible.
  bool remoteDisplay = false;
  /// The X server offers direct rendering: DRI3, DRI2, or NVIDIA's GLX.
  bool directRendering = false;
  /// A GPU device that this user may open: /dev/dri/renderD*, /dev/dri/card*, or NVIDIA's.
  bool renderDevice = false;
  /// Software rendering asked for: LIBGL_ALWAYS_SOFTWARE, or GALLIUM_DRIVER naming llvmpipe,
  /// softpipe or swr.
  bool softwareForced = false;
};

/// Whether OpenGL would render in software: on X11, when it is forced, over the network,
/// without direct rendering or without a device. False off X11 (libvlc's choice stands).
bool OpenGlRendersInSoftware(const TOpenGlEnvironment &environment);

/// Reads the environment now: one round trip to the X server on Qt's own connection and a
/// look at /dev. Needs the QGuiApplication; runs on the GUI thread.
TOpenGlEnvironment ReadOpenGlEnvironment();

/// The environment of this process, read on the first call and kept.
const TOpenGlEnvironment &ProcessOpenGlEnvironment();

} // namespace Orvane
