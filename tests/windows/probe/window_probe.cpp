// morvandel-probe windows TITLE: every top-level window whose title starts
//   with TITLE, then the class and text of each control in it, one a line
//   ("window: TITLE", "  CLASS: TEXT"). Exit 0 when one was found, 1 if none.
// morvandel-probe click TITLE BUTTON: clicks the button whose text (its
//   '&' left out) is BUTTON in a window whose title starts with TITLE.
//   Exit 0 when it was clicked, 1 if there is no such button.
// morvandel-probe version FILE: the strings of FILE's version record, one a
//   line ("Name=Value"). Exit 0, or 1 when FILE has none.
// Output in UTF-8, line ends "\n"; a control's own line breaks become " | ".
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

void say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// A window's text through WM_GETTEXT, which the system carries across
// processes for the standard controls (GetWindowText would not).
std::wstring textOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return std::wstring();
  std::vector<wchar_t> buffer(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                           SMTO_ABORTIFHUNG, 5000, &copied)) {
    return std::wstring();
  }
  std::wstring text(buffer.data(), copied);
  std::wstring flat;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') continue;
    if (text[i] == L'\n') {
      flat += L" | ";
      continue;
    }
    flat += text[i];
  }
  return flat;
}

struct Search {
  std::wstring prefix;
  int found = 0;
};

BOOL CALLBACK sayControl(HWND control, LPARAM) {
  wchar_t name[256] = {};
  GetClassNameW(control, name, 256);
  say("  " + utf8(name) + ": " + utf8(textOf(control)));
  return TRUE;
}

BOOL CALLBACK sayWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  if (!IsWindowVisible(window)) return TRUE;
  const std::wstring title = textOf(window);
  if (title.compare(0, search->prefix.size(), search->prefix) != 0) return TRUE;
  ++search->found;
  say("window: " + utf8(title));
  EnumChildWindows(window, sayControl, 0);
  return TRUE;
}

int windows(const wchar_t* prefix) {
  Search search{prefix};
  EnumWindows(sayWindow, reinterpret_cast<LPARAM>(&search));
  return search.found > 0 ? 0 : 1;
}

std::wstring withoutAmpersands(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c != L'&') out += c;
  }
  return out;
}

struct Click {
  std::wstring title;
  std::wstring button;
  HWND found = nullptr;
};

BOOL CALLBACK findButton(HWND control, LPARAM context) {
  auto* click = reinterpret_cast<Click*>(context);
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  if (std::wstring(name) != L"Button" || !IsWindowVisible(control) || !IsWindowEnabled(control)) return TRUE;
  if (withoutAmpersands(textOf(control)) != click->button) return TRUE;
  click->found = control;
  return FALSE;
}

BOOL CALLBACK findWindowButton(HWND window, LPARAM context) {
  auto* click = reinterpret_cast<Click*>(context);
  if (!IsWindowVisible(window) || textOf(window).compare(0, click->title.size(), click->title) != 0) return TRUE;
  EnumChildWindows(window, findButton, context);
  return click->found ? FALSE : TRUE;
}

int click(const wchar_t* title, const wchar_t* button) {
  Click search{title, button};
  EnumWindows(findWindowButton, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 1;
  // Posted: the program may open a page, a box or another program on it.
  PostMessageW(search.found, BM_CLICK, 0, 0);
  return 0;
}

int version(const wchar_t* file) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &handle);
  if (size == 0) return 1;
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(file, 0, size, data.data())) return 1;
  struct Translation {
    WORD language;
    WORD codePage;
  }* translations = nullptr;
  UINT bytes = 0;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &bytes) ||
      bytes < sizeof(Translation)) {
    return 1;
  }
  wchar_t block[64];
  std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translations[0].language, translations[0].codePage);
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
                              L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    wchar_t* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), (std::wstring(block) + name).c_str(), reinterpret_cast<void**>(&value), &length) &&
        value) {
      say(utf8(name) + "=" + utf8(value));
    }
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // "\n" stays one byte
  if (argc == 3 && std::wstring(argv[1]) == L"windows") return windows(argv[2]);
  if (argc == 3 && std::wstring(argv[1]) == L"version") return version(argv[2]);
  if (argc == 4 && std::wstring(argv[1]) == L"click") return click(argv[2], argv[3]);
  std::fprintf(stderr, "usage: morvandel-probe windows TITLE | click TITLE BUTTON | version FILE\n");
  return 2;
}
