#pragma once
// The lenient causal readers written once for both kinds of value: an ordered_json tree and
// a Node of a parsed Document. The map builder reads large answers straight from the
// Document; the public readers in causal.h are these on the tree.
#include <QDate>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/data/causal.h"
#include "platform/json/node_tree.h"

namespace data::czread {

using json::Node;

// A member found: a pointer into the tree, or a Node.
inline const Json* field(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}
inline std::optional<Node> field(const Node& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  return object.find(key);
}

// Several members at once: one pass over a Node's members instead of one per key.
template <size_t N>
std::array<const Json*, N> fields(const Json& object, const std::array<std::string_view, N>& keys) {
  std::array<const Json*, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = field(object, keys[i]);
  return out;
}
template <size_t N>
std::array<std::optional<Node>, N> fields(const Node& object,
                                          const std::array<std::string_view, N>& keys) {
  std::array<std::optional<Node>, N> out;
  json::findMembers(object, keys, out);
  return out;
}

inline std::string_view stringOf(const Json& v) { return v.get_ref<const std::string&>(); }
inline std::string_view stringOf(const Node& v) { return v.string(); }

// Numbers and flags printed as the tree prints them: "7" for an integer, the shortest text
// that reads back for a float.
inline std::string printed(const Json& v) {
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}
inline std::string printed(const Node& v) { return printed(json::toJson(v)); }

// The UTF-8 of what czText gives: "" for none or null, text as is, anything else printed
// into `scratch`.
template <class Found>
std::string_view rawText(const Found& v, std::string& scratch) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return stringOf(*v);
  scratch = printed(*v);
  return scratch;
}

// UTF-8 as QString::fromUtf8 reads it, faster for the short texts a map holds by the
// thousand: ASCII and the code points of two and three bytes up to U+FDCF (Hangul and the
// CJK blocks among them) are decoded here; anything else (four bytes, invalid bytes, a
// leading byte order mark, the noncharacters) goes to Qt's decoder.
inline QString fromUtf8(std::string_view utf8) {
  const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  if (n == 0 || (n >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF))
    return json::toQString(utf8);
  QString out(qsizetype(n), Qt::Uninitialized);
  auto* dst = reinterpret_cast<char16_t*>(out.data());
  size_t i = 0, o = 0;
  while (i < n) {
    const unsigned c = in[i];
    if (c < 0x80) {
      dst[o++] = char16_t(c);
      ++i;
    } else if (c >= 0xC2 && c < 0xE0 && i + 1 < n && (in[i + 1] & 0xC0) == 0x80) {
      dst[o++] = char16_t(((c & 0x1F) << 6) | (in[i + 1] & 0x3F));
      i += 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < n && (in[i + 1] & 0xC0) == 0x80 &&
               (in[i + 2] & 0xC0) == 0x80) {
      const unsigned u = ((c & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
      if (u < 0x800 || (u >= 0xD800 && u < 0xE000) || u >= 0xFDD0) return json::toQString(utf8);
      dst[o++] = char16_t(u);
      i += 3;
    } else {
      return json::toQString(utf8);
    }
  }
  out.truncate(qsizetype(o));
  return out;
}

template <class Found>
QString text(const Found& v) {
  std::string scratch;
  return fromUtf8(rawText(v, scratch));
}
template <class Value>
QString text(const Value& object, std::string_view key) {
  return czread::text(czread::field(object, key));
}

template <class Found>
double number(const Found& v) {
  if (!v) return 0;
  if (v->is_number()) {
    if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, Json>) {
      return v->template get<double>();
    } else {
      if (v->is_number_float()) return v->number();
      return v->is_number_unsigned() ? double(v->uint64()) : double(v->int64());
    }
  }
  if (v->is_string()) {
    bool ok = false;
    const double d = json::toQString(stringOf(*v)).trimmed().toDouble(&ok);
    return ok ? d : 0;
  }
  return 0;
}

inline std::uint64_t unsignedOf(const Json& v) { return v.get<std::uint64_t>(); }
inline std::uint64_t unsignedOf(const Node& v) { return v.uint64(); }
inline std::int64_t signedOf(const Json& v) { return v.get<std::int64_t>(); }
inline std::int64_t signedOf(const Node& v) { return v.int64(); }
inline double floatOf(const Json& v) { return v.get<double>(); }
inline double floatOf(const Node& v) { return v.number(); }

template <class Found>
int integer(const Found& v) {
  constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (!v || !v->is_number()) return 0;
  if (v->is_number_unsigned()) return int(std::min<std::uint64_t>(unsignedOf(*v), hi));
  if (v->is_number_integer()) return int(std::clamp<std::int64_t>(signedOf(*v), lo, hi));
  const double d = floatOf(*v);
  if (std::isnan(d)) return 0;
  if (d >= double(hi)) return hi;
  if (d <= double(lo)) return lo;
  return int(d);  // truncates toward zero
}

template <class Found>
int strength(const Found& v) {
  if (!v || !v->is_string()) return 1;
  const std::string_view s = stringOf(*v);
  if (s == "강") return 3;
  if (s == "중") return 2;
  return 1;
}

template <class Value>
CzEvidence evidence(const Value& j) {
  static constexpr std::array<std::string_view, 5> kKeys{"url", "title", "publisher", "on",
                                                         "quote"};
  const auto f = fields(j, kKeys);
  return {text(f[0]), text(f[1]), text(f[2]), text(f[3]), text(f[4])};
}

// Makes each text of an indicator; the map builder passes one that shares repeated texts.
struct PlainText {
  template <class Found>
  QString operator()(const Found& v) const {
    return text(v);
  }
};

template <class Found, class TextOf = PlainText>
std::optional<CzIndicator> indicator(const Found& j, TextOf&& textOf = {}) {
  if (!j || !j->is_object()) return std::nullopt;
  static constexpr std::array<std::string_view, 8> kKeys{"code", "name", "unit",   "from",
                                                         "to",   "href", "source", "diff"};
  const auto f = fields(*j, kKeys);
  std::string scratch;
  if (rawText(f[0], scratch).empty() || rawText(f[1], scratch).empty()) return std::nullopt;
  CzIndicator i;
  i.code = textOf(f[0]);
  i.name = textOf(f[1]);
  auto from = f[3];
  auto to = f[4];
  if (from && !from->is_object()) from = {};
  if (to && !to->is_object()) to = {};
  i.unit = textOf(f[2]);
  static constexpr std::array<std::string_view, 2> kPoint{"t", "v"};
  if (from) {
    const auto p = fields(*from, kPoint);
    i.fromT = textOf(p[0]);
    i.fromV = number(p[1]);
  }
  if (to) {
    const auto p = fields(*to, kPoint);
    i.toT = textOf(p[0]);
    i.toV = number(p[1]);
  }
  i.href = textOf(f[5]);
  i.source = textOf(f[6]);
  i.diff = number(f[7]);
  return i;
}

// The day in Korea time of an ISO-8601 text; none for anything else.
template <class Found>
std::optional<QDate> kstDayOf(const Found& v) {
  if (!v || !v->is_string()) return std::nullopt;
  const std::string_view raw = stringOf(*v);
  // An ASCII time with a zone reads straight from its bytes, as parseCausalTime reads it.
  if (std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; })) {
    const auto asUtc = Instant::parseIso(raw);
    if (!asUtc) return std::nullopt;
    const std::string_view tail = raw.size() > 10 ? raw.substr(10) : std::string_view();
    const bool zoned = (!tail.empty() && (tail.back() == 'Z' || tail.back() == 'z')) ||
                       tail.find_first_of("+-") != std::string_view::npos;
    if (zoned) return kstDate(*asUtc);
  }
  const auto t = parseCausalTime(json::toQString(raw));
  if (!t) return std::nullopt;
  return kstDate(*t);
}

}  // namespace data::czread
