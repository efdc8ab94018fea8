// Just enough JSON to read the simulator's output lines: objects, arrays,
// numbers, strings, true/false/null. Throws std::runtime_error on bad text.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace test {

// Parses by recursive descent into a tree of nodes, where type tells which of the other members
// hold the value. The entry is parse, which passes one position by reference through the private
// helpers; they move it forward as they consume text, so the next helper starts where the last one
// stopped. An object keeps its values in fields, sorted by key, and the written sequence of its
// keys apart in order, because a std::map loses it.
struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  double number = 0;
  bool boolean = false;
  std::string text;     // the string, or the number as written
  std::vector<Json> items;
  std::map<std::string, Json> fields;
  std::vector<std::string> order;  // object keys in the order written

  const Json& operator[](const std::string& key) const {
    const auto it = fields.find(key);
    if (it == fields.end()) throw std::runtime_error("no field " + key);
    return it->second;
  }
  // Past the end, or on a node that is not an array, at() throws std::out_of_range, which is not a
  // std::runtime_error.
  const Json& operator[](std::size_t i) const { return items.at(i); }
  bool has(const std::string& key) const { return fields.count(key) != 0; }
  // Cuts toward zero, so 2.9 gives 2. The type is not checked: a node that is not a number gives
  // 0.
  int i() const { return static_cast<int>(number); }
  double d() const { return number; }
  std::size_t size() const { return type == Type::Array ? items.size() : fields.size(); }

  static Json parse(const std::string& s) {
    std::size_t pos = 0;
    Json v = parseValue(s, pos);
    skip(s, pos);
    // Without this check "1 2" would pass as 1.
    if (pos != s.size()) throw std::runtime_error("trailing text in JSON");
    return v;
  }

 private:
  static void skip(const std::string& s, std::size_t& pos) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
  }
  static void expect(const std::string& s, std::size_t& pos, char c) {
    skip(s, pos);
    if (pos >= s.size() || s[pos] != c) throw std::runtime_error(std::string("expected ") + c);
    ++pos;
  }
  static std::string parseString(const std::string& s, std::size_t& pos) {
    expect(s, pos, '"');
    std::string out;
    while (pos < s.size() && s[pos] != '"') {
      // The backslash is dropped and the character after it is taken as it stands, so an escaped
      // quote does not end the string.
      if (s[pos] == '\\') {
        ++pos;
        if (pos >= s.size()) break;
      }
      out += s[pos++];
    }
    // The loop also stops at the end of the text; then this throws, and an unclosed string is
    // refused.
    expect(s, pos, '"');
    return out;
  }
  static Json parseValue(const std::string& s, std::size_t& pos) {
    skip(s, pos);
    if (pos >= s.size()) throw std::runtime_error("unexpected end of JSON");
    Json v;
    const char c = s[pos];
    if (c == '{') {
      v.type = Type::Object;
      ++pos;
      skip(s, pos);
      if (pos < s.size() && s[pos] == '}') {
        ++pos;
        return v;
      }
      for (;;) {
        std::string key = parseString(s, pos);
        expect(s, pos, ':');
        v.order.push_back(key);
        v.fields[key] = parseValue(s, pos);
        skip(s, pos);
        // A comma must be followed by another key: {"a":1,} throws in parseString.
        if (pos < s.size() && s[pos] == ',') {
          ++pos;
          continue;
        }
        expect(s, pos, '}');
        return v;
      }
    }
    if (c == '[') {
      v.type = Type::Array;
      ++pos;
      skip(s, pos);
      if (pos < s.size() && s[pos] == ']') {
        ++pos;
        return v;
      }
      for (;;) {
        v.items.push_back(parseValue(s, pos));
        skip(s, pos);
        if (pos < s.size() && s[pos] == ',') {
          ++pos;
          continue;
        }
        expect(s, pos, ']');
        return v;
      }
    }
    if (c == '"') {
      v.type = Type::String;
      v.text = parseString(s, pos);
      return v;
    }
    for (const char* word : {"true", "false", "null"}) {
      const std::string w = word;
      if (s.compare(pos, w.size(), w) == 0) {
        pos += w.size();
        v.type = w == "null" ? Type::Null : Type::Bool;
        v.boolean = w == "true";
        return v;
      }
    }
    const std::size_t start = pos;
    while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '-' || s[pos] == '+' ||
                              s[pos] == '.' || s[pos] == 'e' || s[pos] == 'E')) {
      ++pos;
    }
    if (pos == start) throw std::runtime_error("bad JSON value");
    v.type = Type::Number;
    // The spelling is kept beside the value: "1.50" stays "1.50" in text while number is 1.5.
    v.text = s.substr(start, pos - start);
    v.number = std::strtod(v.text.c_str(), nullptr);
    return v;
  }
};

}  // namespace test
