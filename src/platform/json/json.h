#pragma once
// Strict readers over ordered_json: a required field must be present, an optional one takes
// the caller's default when missing or null, and a value of another type throws TypeError.
// Integers and fractional numbers stay apart: 3.0 is not an integer. Only the readers'
// own sources need the whole of nlohmann/json; includers that read values include it too.
//
// The same readers work on a Node of a parsed Document, a read-only view of the parsed text
// that builds no tree: hot lists (events with their records) decode from it directly.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace json {

using Json = nlohmann::ordered_json;

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A field is missing, or holds a value of the wrong type. The message names the field.
class TypeError : public Error {
 public:
  TypeError(std::string field, std::string expected, std::string found);
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

// Malformed JSON text: bad syntax, invalid UTF-8, a number out of range, nesting deeper than
// kMaxDepth. Every failure of parse() is this error.
class ParseError : public Error {
 public:
  using Error::Error;
};

// Far beyond any answer of the backend; deeper text is refused before anything walks it.
inline constexpr std::size_t kMaxDepth = 256;

// Keeps key order and the integer/fraction distinction; a repeated key keeps its first
// place and its last value.
Json parse(std::string_view text);  // throws ParseError
Json parse(const QByteArray& text);

// A value inside a Document: a small handle, valid while the Document lives. Its queries
// are named like ordered_json's, so a reader can be written once for both.
class Node {
 public:
  // The kind queries, the text and the list walk read the parser's tape in place: the map
  // builder asks them hundreds of thousands of times per answer.
  bool is_null() const { return kind() == 'n'; }
  bool is_boolean() const { return kind() == 't' || kind() == 'f'; }
  bool is_number() const {
    const char k = kind();
    return k == 'l' || k == 'u' || k == 'd';
  }
  bool is_number_integer() const { return kind() == 'l' || kind() == 'u'; }
  bool is_number_unsigned() const;
  bool is_number_float() const { return kind() == 'd'; }
  bool is_string() const { return kind() == '"'; }
  bool is_array() const { return kind() == '['; }
  bool is_object() const { return kind() == '{'; }

  // Items of a list or members of an object; 0 for any other value.
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  Node front() const;  // first item of a non-empty list

  // The scalar itself; the caller checked its kind.
  std::string_view string() const {
    const std::uint64_t offset = word() & kValueMask;
    const unsigned char* at = strings() + offset;
    std::uint32_t length;
    std::memcpy(&length, at, sizeof length);
    return {reinterpret_cast<const char*>(at + sizeof length), length};
  }
  std::int64_t int64() const;
  std::uint64_t uint64() const;
  double number() const;
  bool boolean() const;

  // The member under `key` of an object (the last one when the key repeats), null included.
  std::optional<Node> find(std::string_view key) const;

  // Items of a list (none for any other value).
  class Iterator {
   public:
    Node operator*() const {
      Node n;
      std::memcpy(n.handle_, at_, sizeof at_);
      return n;
    }
    Iterator& operator++() {
      const std::size_t index = (**this).after();
      std::memcpy(at_ + 8, &index, sizeof index);
      return *this;
    }
    bool operator==(const Iterator& other) const {
      return std::memcmp(at_ + 8, other.at_ + 8, 8) == 0;
    }
    bool operator!=(const Iterator& other) const { return !(*this == other); }

   private:
    friend class Node;
    friend struct NodeAccess;
    alignas(8) unsigned char at_[16] = {};
  };
  Iterator begin() const;
  Iterator end() const;

 private:
  friend struct NodeAccess;
  // The handle is the parser's (document, tape index); the document's first two members are
  // its tape and its text buffer. json.cpp checks this layout.
  static constexpr std::uint64_t kValueMask = 0x00FFFFFFFFFFFFFFull;
  const void* document() const {
    const void* d;
    std::memcpy(&d, handle_, sizeof d);
    return d;
  }
  std::size_t index() const {
    std::size_t i;
    std::memcpy(&i, handle_ + 8, sizeof i);
    return i;
  }
  std::uint64_t word() const {
    const std::uint64_t* tape;
    std::memcpy(&tape, document(), sizeof tape);
    return tape[index()];
  }
  const unsigned char* strings() const {
    const unsigned char* buffer;
    std::memcpy(&buffer, static_cast<const unsigned char*>(document()) + sizeof(void*),
                sizeof buffer);
    return buffer;
  }
  char kind() const { return char(word() >> 56); }
  // The tape index after this value.
  std::size_t after() const {
    const std::uint64_t w = word();
    switch (char(w >> 56)) {
      case '[':
      case '{':
        return std::uint32_t(w);
      case 'l':
      case 'u':
      case 'd':
        return index() + 2;
      default:
        return index() + 1;
    }
  }
  alignas(8) unsigned char handle_[16] = {};
};

// Parsed text, kept in the parser's compact form. Move it, never copy it.
class Document {
 public:
  static Document parse(std::string_view text);  // throws ParseError, like parse()
  static Document parse(const QByteArray& text);
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();
  Node root() const;

  struct Impl;  // the parser's buffers, defined where they are used

 private:
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

QString toQString(const std::string& utf8);
QString toQString(std::string_view utf8);
std::string toStd(const QString& text);
const char* typeName(const Json& value);
const char* typeName(const Node& value);

// The value under `key`, or none when the key is missing or null. Throws TypeError when
// `object` is not an object.
const Json* field(const Json& object, std::string_view key);
std::optional<Node> field(const Node& object, std::string_view key);
const Json& requireObject(const Json& value, std::string_view what);
const Node& requireObject(const Node& value, std::string_view what);
const Json& requireArray(const Json& value, std::string_view what);
const Node& requireArray(const Node& value, std::string_view what);

// The scalar readers below take a Json or a Node.

// A value that must be text (a list element, a member found by hand); `what` names it.
template <class Value>
QString textValue(const Value& value, std::string_view what);

template <class Value>
QString requiredText(const Value& object, std::string_view key);
template <class Value>
QString text(const Value& object, std::string_view key, const QString& fallback = {});
template <class Value>
std::optional<QString> optionalText(const Value& object, std::string_view key);

// JSON integers only (3 yes, 3.0 no).
template <class Value>
qint64 requiredInt(const Value& object, std::string_view key);
template <class Value>
qint64 integer(const Value& object, std::string_view key, qint64 fallback);
template <class Value>
std::optional<qint64> optionalInt(const Value& object, std::string_view key);

// Any JSON number truncated toward zero (3.7 -> 3, -2.5 -> -2).
template <class Value>
qint64 requiredWhole(const Value& object, std::string_view key);
template <class Value>
qint64 whole(const Value& object, std::string_view key, qint64 fallback);
template <class Value>
std::optional<qint64> optionalWhole(const Value& object, std::string_view key);

// Any JSON number (an integer is a fine double).
template <class Value>
double requiredNumber(const Value& object, std::string_view key);
template <class Value>
double number(const Value& object, std::string_view key, double fallback);
template <class Value>
std::optional<double> optionalNumber(const Value& object, std::string_view key);

template <class Value>
bool requiredBool(const Value& object, std::string_view key);
template <class Value>
bool boolean(const Value& object, std::string_view key, bool fallback);
template <class Value>
std::optional<bool> optionalBool(const Value& object, std::string_view key);

// Lists: missing or null give an empty list; every element must have the type.
template <class Value>
QStringList textList(const Value& object, std::string_view key);
std::vector<Json> objectList(const Json& object, std::string_view key);
std::vector<Node> objectList(const Node& object, std::string_view key);
// The list under `key` in place, or none when missing or null; its elements are unchecked.
const Json* optionalList(const Json& object, std::string_view key);
std::optional<Node> optionalList(const Node& object, std::string_view key);

// An object under `key` (a copy of a Json, a Node as is), or nullopt when missing or null.
std::optional<Json> optionalObject(const Json& object, std::string_view key);
std::optional<Node> optionalObject(const Node& object, std::string_view key);

}  // namespace json
