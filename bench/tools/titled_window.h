// Finding the game's window on an X display by its title, for the bench's
// X tools: the title alone or followed by " - " and a hint, as the game's is.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace bench {

inline bool isTitled(const char* name, const char* title) {
  const std::size_t length = std::strlen(title);
  return std::strncmp(name, title, length) == 0 &&
         (name[length] == '\0' || std::strncmp(name + length, " - ", 3) == 0);
}

// Whether the window says it belongs to process `pid` (_NET_WM_PID, which
// SDL sets); any window passes for pid 0.
inline bool ofProcess(Display* display, Window window, unsigned long pid) {
  if (pid == 0) return true;
  const Atom property = XInternAtom(display, "_NET_WM_PID", True);
  if (property == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                       &after, &data) == Success &&
                    data && format == 32 && count == 1;
  const bool same = read && *reinterpret_cast<unsigned long*>(data) == pid;
  if (data) XFree(data);
  return same;
}

// A mapped window with this title below `parent`, down to `depth` levels
// more (a window manager puts the game's inside a frame of its own), of
// process `pid` where that is not 0; or 0.
inline Window findTitledWindow(Display* display, Window parent, const char* title, int depth = 2,
                               unsigned long pid = 0) {
  Window root, up, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name && isTitled(name, title) &&
        XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        ofProcess(display, children[i], pid)) {
      found = children[i];
    }
    if (name) XFree(name);
    if (!found && depth > 0) found = findTitledWindow(display, children[i], title, depth - 1, pid);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace bench
