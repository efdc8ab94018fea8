// Equality and a digest for plain records, from one list of their fields.
//
// A record takes part by a free function `fieldsOf(const Record&)` beside it
// that returns std::tie of its fields in a fixed order; the equality and the
// digest both walk that list, so a field added there counts in both. Reals
// compare and digest by their bits: two states are the same only when every
// bit is, as when two builds must agree tick for tick.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// A 64-bit digest fed one value at a time, each as one 64-bit word (reals by
// their bits, integers sign-extended), so every host and word size gives
// the same digest.
class StateDigest {
 public:
  void add(std::uint64_t word) {
    value_ = (value_ ^ word) * 0x9e3779b97f4a7c15ull;
    value_ ^= value_ >> 32;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

namespace plain_values {

template <class T>
std::uint32_t floatBits(T v) {
  static_assert(sizeof(T) == 4, "reals of the state are floats");
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

template <class T>
bool same(const T& a, const T& b);
template <class T>
void digest(StateDigest& d, const T& v);

template <class T, std::size_t N>
bool same(const T (&a)[N], const T (&b)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!same(a[i], b[i])) return false;
  }
  return true;
}
template <class T, std::size_t N>
void digest(StateDigest& d, const T (&v)[N]) {
  for (const T& e : v) digest(d, e);
}

template <class T, std::size_t N>
bool same(const std::array<T, N>& a, const std::array<T, N>& b) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!same(a[i], b[i])) return false;
  }
  return true;
}
template <class T, std::size_t N>
void digest(StateDigest& d, const std::array<T, N>& v) {
  for (const T& e : v) digest(d, e);
}

template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same(a[i], b[i])) return false;
  }
  return true;
}
template <class T>
void digest(StateDigest& d, const std::vector<T>& v) {
  d.add(v.size());
  for (const T& e : v) digest(d, e);
}

template <class... T, std::size_t... I>
bool sameTuple(const std::tuple<T...>& a, const std::tuple<T...>& b, std::index_sequence<I...>) {
  return (same(std::get<I>(a), std::get<I>(b)) && ...);
}

template <class T>
bool same(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return floatBits(a) == floatBits(b);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    return a == b;
  } else {
    const auto fa = fieldsOf(a);
    const auto fb = fieldsOf(b);
    return sameTuple(fa, fb, std::make_index_sequence<std::tuple_size_v<decltype(fa)>>{});
  }
}

template <class T>
void digest(StateDigest& d, const T& v) {
  if constexpr (std::is_floating_point_v<T>) {
    d.add(floatBits(v));
  } else if constexpr (std::is_same_v<T, bool>) {
    d.add(v ? 1 : 0);
  } else if constexpr (std::is_enum_v<T>) {
    d.add(static_cast<std::uint64_t>(static_cast<long long>(v)));
  } else if constexpr (std::is_integral_v<T>) {
    d.add(static_cast<std::uint64_t>(static_cast<long long>(v)));
  } else {
    std::apply([&d](const auto&... field) { (digest(d, field), ...); }, fieldsOf(v));
  }
}

}  // namespace plain_values

// True when every field of `a` and `b` is the same, bit for bit.
template <class T>
bool sameValues(const T& a, const T& b) {
  return plain_values::same(a, b);
}

// Adds every field of `v`, in its list's order, to `d`.
template <class T>
void addToDigest(StateDigest& d, const T& v) {
  plain_values::digest(d, v);
}
