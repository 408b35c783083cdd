#include "platform/prefs/salvage.h"

#include <string_view>

#include "platform/json/json.h"

namespace prefs {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpace(std::string_view s, std::size_t i) {
  while (i < s.size() && isSpace(s[i])) ++i;
  return i;
}

// The end of the string that opens at `i` (one past its closing quote), or npos.
std::size_t stringEnd(std::string_view s, std::size_t i) {
  for (++i; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The end of the value that starts at `i`: where a ',' or '}' follows at depth 0, or npos.
// Counting brackets instead of recursing keeps any nesting off the stack.
std::size_t valueEnd(std::string_view s, std::size_t i) {
  std::size_t depth = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      i = stringEnd(s, i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (depth == 0) return i;  // the object's own end
      --depth;
    } else if (c == ',' && depth == 0) {
      return i;
    }
    ++i;
  }
  return std::string_view::npos;
}

}  // namespace

nlohmann::ordered_json salvageObject(const QByteArray& text) {
  using Json = nlohmann::ordered_json;
  const std::string_view s(text.constData(), std::size_t(text.size()));
  Json out = Json::object();
  std::size_t i = skipSpace(s, 0);
  if (i >= s.size() || s[i] != '{') return out;
  i = skipSpace(s, i + 1);
  while (i < s.size() && s[i] == '"') {
    const std::size_t keyEnd = stringEnd(s, i);
    if (keyEnd == std::string_view::npos) break;
    Json key;
    try {
      key = json::parse(s.substr(i, keyEnd - i));
    } catch (const json::ParseError&) {
      break;
    }
    i = skipSpace(s, keyEnd);
    if (i >= s.size() || s[i] != ':') break;
    const std::size_t start = skipSpace(s, i + 1);
    const std::size_t end = valueEnd(s, start);
    if (end == std::string_view::npos) break;
    try {
      out[key.get<std::string>()] = json::parse(s.substr(start, end - start));
    } catch (const json::ParseError&) {
      // This member only.
    }
    if (s[end] == '}') break;
    i = skipSpace(s, end + 1);
  }
  return out;
}

}  // namespace prefs
