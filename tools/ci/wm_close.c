/* Closes a window the way a window manager does when its user clicks the close button: a
 * WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent only to a window that takes
 * part in that protocol (a window manager would kill any other client instead).
 *   wm_close WINDOW_ID      the id as xdotool prints it (decimal, or 0x... hex)
 * Exit code 0 when the message was sent. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s WINDOW_ID\n", argv[0]);
    return 2;
  }
  char *end = NULL;
  const unsigned long id = strtoul(argv[1], &end, 0);
  if (*argv[1] == '\0' || *end != '\0' || id == 0) {
    fprintf(stderr, "wm_close: not a window id: %s\n", argv[1]);
    return 2;
  }
  Display *d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "wm_close: cannot open the display\n");
    return 1;
  }
  const Window w = (Window)id;
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);

  Atom *list = NULL;
  int n = 0, takes_part = 0;
  if (XGetWMProtocols(d, w, &list, &n)) {
    for (int i = 0; i < n; i++)
      takes_part |= list[i] == del;
    XFree(list);
  }
  if (!takes_part) {
    fprintf(stderr, "wm_close: window 0x%lx does not take WM_DELETE_WINDOW\n", id);
    XCloseDisplay(d);
    return 1;
  }

  XEvent ev = {0};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = protocols;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)del;
  ev.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(d, w, False, NoEventMask, &ev);
  XSync(d, False);
  XCloseDisplay(d);
  return sent ? 0 : 1;
}
