// A whole unsigned number that fills the whole text: no sign, no spaces, no
// trailing characters, and nothing that overflows `Number`.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

template <typename Number>
bool parseWholeNumber(std::string_view text, Number& value, int base = 10) {
  static_assert(std::is_unsigned_v<Number>, "a sign is never part of a whole number here");
  Number parsed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, parsed, base);
  if (text.empty() || error != std::errc() || stop != end) return false;
  value = parsed;
  return true;
}
