// Asks every top-level window with the given title to close, the way a
// window manager's close button does (WM_DELETE_WINDOW). Exit 0 if one was asked.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

bool askToClose(Display* display, Window window, const char* title) {
  char* name = nullptr;
  bool asked = false;
  if (XFetchName(display, window, &name) && name && std::strcmp(name, title) == 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", True);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    asked = true;
  }
  if (name) XFree(name);
  return asked;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11-close TITLE\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11-close: no display\n");
    return 2;
  }
  Window root = XDefaultRootWindow(display), parent;
  Window* children = nullptr;
  unsigned count = 0;
  bool asked = false;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) asked = askToClose(display, children[i], argv[1]) || asked;
    if (children) XFree(children);
  }
  XFlush(display);
  XCloseDisplay(display);
  return asked ? 0 : 1;
}
