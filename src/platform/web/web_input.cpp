// The browser's keyboard, mouse, touch and focus, through emscripten's HTML5
// API. The page's handlers record what the player does as it happens, raw;
// the game takes it at its next frame.
#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "platform/event_queue.h"
#include "platform/key_names.h"
#include "platform/view_fit.h"
#include "platform/web/web_state.h"

namespace platform {
namespace {

constexpr const char* kCanvas = "#canvas";

struct CodeName {
  const char* code;  // KeyboardEvent.code: the key's place, whatever the layout
  const char* name;
};

// The keys that type no character, by their place.
constexpr CodeName kFixedKeys[] = {
    {"Space", key_name::kSpace},         {"Enter", key_name::kReturn},
    {"NumpadEnter", key_name::kKeypadEnter}, {"Escape", key_name::kEscape},
    {"ArrowLeft", key_name::kLeft},      {"ArrowUp", key_name::kUp},
    {"ArrowRight", key_name::kRight},    {"ArrowDown", key_name::kDown},
    {"ControlLeft", key_name::kLeftCtrl}, {"ControlRight", key_name::kRightCtrl},
    {"ShiftLeft", "Left Shift"},         {"ShiftRight", "Right Shift"},
    {"AltLeft", "Left Alt"},             {"AltRight", "Right Alt"},
    {"MetaLeft", "Left GUI"},            {"MetaRight", "Right GUI"},
    {"Tab", "Tab"},                      {"Backspace", "Backspace"},
    {"Delete", "Delete"},                {"Insert", "Insert"},
    {"Home", "Home"},                    {"End", "End"},
    {"PageUp", "PageUp"},                {"PageDown", "PageDown"},
    {"CapsLock", "CapsLock"},            {"NumLock", "Numlock"},
    {"ScrollLock", "ScrollLock"},        {"PrintScreen", "PrintScreen"},
    {"Pause", "Pause"},                  {"ContextMenu", "Application"},
    {"NumpadDecimal", "Keypad ."},       {"NumpadAdd", "Keypad +"},
    {"NumpadSubtract", "Keypad -"},      {"NumpadMultiply", "Keypad *"},
    {"NumpadDivide", "Keypad /"},
};

bool startsWith(const char* text, const char* start) { return std::strncmp(text, start, std::strlen(start)) == 0; }

// The key's name in the platforms' one vocabulary: by its place for the
// keys without a character, else by the character it types on the
// player's layout.
std::string keyName(const EmscriptenKeyboardEvent& e) {
  for (const CodeName& k : kFixedKeys) {
    if (std::strcmp(e.code, k.code) == 0) return k.name;
  }
  if (startsWith(e.code, "Numpad") && e.code[6] >= '0' && e.code[6] <= '9' && e.code[7] == '\0') {
    return std::string("Keypad ") + e.code[6];
  }
  if (e.code[0] == 'F' && e.code[1] >= '1' && e.code[1] <= '9') return e.code;  // F1 to F12
  return keyNameOfCharacter(onlyCodePoint(e.key));
}

// The same number for a key's down and up: its place, hashed (FNV-1a).
std::int32_t codeNumber(const char* code) {
  std::uint32_t hash = 2166136261u;
  for (const char* c = code; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  return static_cast<std::int32_t>(hash & 0x7fffffffu);
}

bool modifierKey(const char* code) {
  return startsWith(code, "Control") || startsWith(code, "Shift") || startsWith(code, "Alt") ||
         startsWith(code, "Meta");
}

// The browser's own keys, which the page leaves to it: reload (F5), its
// tools (F12), and its shortcuts with Ctrl, Alt or the system's key (but
// Alt+Enter, the game's fullscreen switch). Every other key is the game's
// alone: Space never scrolls the page and Tab never takes the focus away.
bool browsersKey(const EmscriptenKeyboardEvent& e) {
  if (std::strcmp(e.code, "F5") == 0 || std::strcmp(e.code, "F12") == 0) return true;
  if (modifierKey(e.code)) return false;
  const bool enter = std::strcmp(e.code, "Enter") == 0 || std::strcmp(e.code, "NumpadEnter") == 0;
  return e.ctrlKey || e.metaKey || (e.altKey && !enter);
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (!(down && e->repeat)) {
    Event key{down ? EventType::KeyDown : EventType::KeyUp};
    key.keyCode = codeNumber(e->code);
    if (down) {
      key.keyName = keyName(*e);
      key.alt = e->altKey != 0;
      key.meta = e->metaKey != 0;
    }
    webState().events.add(key);
  }
  return browsersKey(*e) ? EM_FALSE : EM_TRUE;
}

// A client pixel of the 640 x 480 picture from a position over the canvas
// in CSS pixels: the canvas shows the picture scaled whole, with nothing
// beside it.
void toClient(long x, long y, int& cx, int& cy) {
  double width = 0, height = 0;
  emscripten_get_element_css_size(kCanvas, &width, &height);
  const WebState& s = webState();
  const int w = width > 0 ? static_cast<int>(width) : s.clientWidth;
  const int h = height > 0 ? static_cast<int>(height) : s.clientHeight;
  cx = areaToPicture(static_cast<int>(x), 0, w, s.clientWidth);
  cy = areaToPicture(static_cast<int>(y), 0, h, s.clientHeight);
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  int x = 0, y = 0;
  toClient(e->targetX, e->targetY, x, y);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    webState().events.add(Event{EventType::PointerMoved, x, y});
    return EM_FALSE;
  }
  if (e->button != 0) return EM_FALSE;
  webState().events.add(Event{type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EventType::ButtonDown : EventType::ButtonUp, x, y});
  return EM_TRUE;
}

// A finger on the canvas is the button held where it touches: a tap
// clicks, a held finger holds the flaps shut. Fingers are counted so that
// the button goes up only when the last is lifted.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  static int fingers = 0;
  const EmscriptenTouchPoint* changed = nullptr;
  int changes = 0;
  for (int i = 0; i < e->numTouches; ++i) {
    if (!e->touches[i].isChanged) continue;
    if (!changed) changed = &e->touches[i];
    ++changes;
  }
  if (!changed) return EM_TRUE;
  int x = 0, y = 0;
  toClient(changed->targetX, changed->targetY, x, y);
  WebState& s = webState();
  switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
      s.events.add(Event{EventType::PointerMoved, x, y});
      if (fingers == 0) s.events.add(Event{EventType::ButtonDown, x, y});
      fingers += changes;
      break;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
      s.events.add(Event{EventType::PointerMoved, x, y});
      break;
    default:  // lifted, or taken by the browser
      fingers = fingers > changes ? fingers - changes : 0;
      if (fingers == 0) s.events.add(Event{EventType::ButtonUp, x, y});
      break;
  }
  // No mouse events made up from the touch, no scroll, no zoom.
  return EM_TRUE;
}

// The page laid out anew (the browser's window resized, fullscreen entered
// or left): the picture moved under a pointer that may rest.
EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
  webState().events.add(Event{EventType::WindowChanged});
  return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
  webState().events.add(Event{EventType::FocusLost});
  return EM_FALSE;
}

// The pads are read about once a frame (ms).
constexpr double kPadReadMs = 8;

}  // namespace

void listenForInput() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKey);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  // A button let go outside the canvas still ends the hold.
  emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, onMouse);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_blur_callback(window, nullptr, EM_TRUE, onBlur);
  emscripten_set_resize_callback(window, nullptr, EM_TRUE, onResize);
}

bool pollEvent(Event& event) {
  static double lastPadRead = -kPadReadMs;
  const double now = emscripten_get_now();
  if (now - lastPadRead >= kPadReadMs) {
    lastPadRead = now;
    readPads(webState().events);
  }
  return webState().events.take(event);
}

}  // namespace platform
