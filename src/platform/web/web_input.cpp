// The browser's keyboard, mouse and focus, through emscripten's HTML5 API.
// The page's handlers record what the player does as it happens; the game
// takes it at its next frame (keys as state, the rest as events).
#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "platform/event_queue.h"
#include "platform/view_fit.h"
#include "platform/web/web_state.h"

namespace platform {
namespace {

constexpr const char* kCanvas = "#canvas";

struct KeyName {
  const char* code;  // KeyboardEvent.code: the key's place, whatever the layout
  Key key;
};

constexpr KeyName kKeys[] = {
    {"Space", Key::Space},         {"KeyZ", Key::Z},           {"Escape", Key::Escape},
    {"ArrowLeft", Key::Left},      {"ArrowUp", Key::Up},       {"ArrowRight", Key::Right},
    {"ArrowDown", Key::Down},      {"ControlLeft", Key::Control}, {"ControlRight", Key::Control},
    {"Enter", Key::Enter},         {"NumpadEnter", Key::Enter},
};

// Which of the (up to two) keys of a slot are down: bit 0 the first, bit 1 the second.
int& keyBits(Key key) { return webState().keys[static_cast<int>(key)]; }

int keyIndex(const char* code, Key& key) {
  int seen[9] = {};
  for (const KeyName& k : kKeys) {
    const int n = seen[static_cast<int>(k.key)]++;
    if (std::strcmp(code, k.code) == 0) {
      key = k.key;
      return n;
    }
  }
  return -1;
}

Command commandOf(const EmscriptenKeyboardEvent& e) {
  if (e.repeat) return Command::None;
  if (std::strcmp(e.code, "KeyP") == 0 && !e.ctrlKey && !e.altKey && !e.metaKey) return Command::Pause;
  if (std::strcmp(e.code, "KeyM") == 0 && !e.ctrlKey && !e.altKey && !e.metaKey) return Command::Mute;
  if (std::strcmp(e.code, "F11") == 0) return Command::Fullscreen;
  if (std::strcmp(e.code, "F1") == 0) return Command::Help;
  if (std::strcmp(e.code, "F2") == 0) return Command::Options;
  if (std::strcmp(e.code, "Enter") == 0 && e.altKey) return Command::Fullscreen;
  return Command::None;
}

// True (the browser's own action is prevented) for every key the game
// uses, so that Space and the arrows never scroll the page.
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const Command command = down ? commandOf(*e) : Command::None;
  if (command != Command::None) {
    webState().events.add(Event{EventType::Command, 0, 0, command});
    return EM_TRUE;
  }
  // The options' menu reads keys by the browser's key code.
  if (down && !e->repeat) {
    Event pressed{EventType::KeyPressed, 0, 0};
    pressed.keyCode = static_cast<std::int32_t>(e->keyCode);
    webState().events.add(pressed);
  }
  Key key;
  const int n = keyIndex(e->code, key);
  if (n < 0) return EM_FALSE;
  // Alt+Enter is the fullscreen switch, not the game's Enter.
  if (key == Key::Enter && e->altKey) return EM_TRUE;
  if (down) {
    keyBits(key) |= 1 << n;
    webState().pressed[static_cast<int>(key)] = true;
  } else {
    keyBits(key) &= ~(1 << n);
  }
  return EM_TRUE;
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
  const auto word = [](int v) { return static_cast<std::uint16_t>(v); };
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    webState().events.add(Event{EventType::PointerMoved, word(x), word(y)});
    return EM_FALSE;
  }
  if (e->button != 0) return EM_FALSE;
  webState().events.add(Event{type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EventType::ButtonDown : EventType::ButtonUp,
                              word(x), word(y)});
  return EM_TRUE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
  // Keys let go while the page had no focus never reach it: none stays held.
  for (int& bits : webState().keys) bits = 0;
  webState().events.add(Event{EventType::Command, 0, 0, Command::FocusLost});
  return EM_FALSE;
}

}  // namespace

bool takeKeyDown(Key key) {
  bool& pressed = webState().pressed[static_cast<int>(key)];
  const bool down = keyDown(key) || pressed;
  pressed = false;
  return down;
}

// The page keeps the game's own keys: a name chooses nothing here.
bool bindKey(Key, const std::string& name) { return name.empty(); }
std::string keyCodeName(std::int32_t) { return std::string(); }

// The DOM's key codes of the arrows, Enter, Space and Esc.
MenuKey menuKeyOf(std::int32_t keyCode) {
  switch (keyCode) {
    case 37: return MenuKey::Left;
    case 38: return MenuKey::Up;
    case 39: return MenuKey::Right;
    case 40: return MenuKey::Down;
    case 13:
    case 32: return MenuKey::Choose;
    case 27: return MenuKey::Back;
    default: return MenuKey::None;
  }
}

void listenForInput() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKey);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  // A button let go outside the canvas still ends the hold.
  emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, onMouse);
  emscripten_set_blur_callback(window, nullptr, EM_TRUE, onBlur);
}

bool pollEvent(Event& event) { return webState().events.take(event); }

bool keyDown(Key key) { return keyBits(key) != 0; }

}  // namespace platform
