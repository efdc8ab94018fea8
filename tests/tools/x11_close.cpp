// Asks every top-level window with the given title (or the title, " - "
// and a hint) (on the root or in a
// window manager's frame) to close, the way a
// window manager's close button does (WM_DELETE_WINDOW). Exit 0 if one was asked.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

// The title itself, or the title followed by " - " and a hint.
bool titled(const char* name, const char* title) {
  const std::size_t n = std::strlen(title);
  return std::strncmp(name, title, n) == 0 && (name[n] == '\0' || std::strncmp(name + n, " - ", 3) == 0);
}

bool askToClose(Display* display, Window window, const char* title) {
  char* name = nullptr;
  bool asked = false;
  if (XFetchName(display, window, &name) && name && titled(name, title)) {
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

// The window and those below it: under a window manager the game's window
// sits inside the manager's frame, not on the root.
bool askTree(Display* display, Window window, const char* title, int depth) {
  bool asked = askToClose(display, window, title);
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!asked && depth > 0 && XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) asked = askTree(display, children[i], title, depth - 1) || asked;
  }
  if (children) XFree(children);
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
    for (unsigned i = 0; i < count; ++i) asked = askTree(display, children[i], argv[1], 2) || asked;
    if (children) XFree(children);
  }
  XFlush(display);
  XCloseDisplay(display);
  return asked ? 0 : 1;
}
