/*
 * Parses JSON text with simdjson and reads fields out of the result with strict type checks.
 * parse() copies the parser's tape into an ordered_json tree that stands on its own, while
 * Document::parse() keeps the tape and hands out Node handles that point into it. The readers are
 * templates over both kinds of value: field() looks the key up and treats null as missing, then
 * asText, asInt and their siblings check the type and throw TypeError. Parsers belong to a thread,
 * whereas one set of Document buffers is shared by the threads under a mutex.
 */
#include "platform/json/json.h"
#include "platform/json/keep.h"
#include "platform/json/node_tree.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <unordered_map>

namespace json {

namespace dom = simdjson::dom;

// A Node holds a dom::element (document pointer and tape index), an iterator the same.
static_assert(sizeof(dom::element) <= 16 && std::is_trivially_copyable_v<dom::element>);
// Handles and iterators cross between Node and simdjson by memcpy, which is defined only for
// trivially copyable types that fit the 16-byte arrays.
static_assert(sizeof(dom::array::iterator) <= 16 &&
              std::is_trivially_copyable_v<dom::array::iterator>);
// What Node's inline queries read: the handle is (document, tape index), the document starts
// with its tape and its text buffer, and the tape's kinds are these bytes.
static_assert(sizeof(dom::element) == 16 && sizeof(dom::array::iterator) == 16);
// Node::word() copies the tape pointer straight out of the document's first bytes, so the
// unique_ptr there must be nothing more than that pointer.
static_assert(sizeof(std::unique_ptr<std::uint64_t[]>) == sizeof(void*));
// A tape word carries its kind in the top byte and its payload in the low 56 bits. Node::string()
// masks with the same constant to get the offset into the text buffer.
static_assert(std::uint64_t(simdjson::internal::JSON_VALUE_MASK) == 0x00FFFFFFFFFFFFFFull);
namespace {
using Tape = simdjson::internal::tape_type;
// Node::kind() compares the top byte with these literal characters, so a simdjson release that
// renumbers its kinds must stop the build here.
static_assert(char(Tape::NULL_VALUE) == 'n' && char(Tape::TRUE_VALUE) == 't' &&
              char(Tape::FALSE_VALUE) == 'f' && char(Tape::INT64) == 'l' &&
              char(Tape::UINT64) == 'u' && char(Tape::DOUBLE) == 'd' && char(Tape::STRING) == '"' &&
              char(Tape::START_ARRAY) == '[' && char(Tape::START_OBJECT) == '{');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Node::document() reads handle bytes 0 to 7 and Node::index() bytes 8 to 15, which matches these
// two offsets.
static_assert(offsetof(simdjson::internal::tape_ref, doc) == 0 &&
              offsetof(simdjson::internal::tape_ref, json_index) == 8);
// Node::word() takes the tape pointer at offset 0 and Node::strings() the text buffer one pointer
// further on. Swapped members would still compile there and read the wrong memory.
static_assert(offsetof(dom::document, tape) == 0 &&
              offsetof(dom::document, string_buf) == sizeof(void*));
#pragma GCC diagnostic pop
}  // namespace

// The bridge between the opaque byte arrays of Node and the simdjson types. It keeps simdjson out
// of the header: Node and Iterator befriend this struct, and the conversions copy bytes without
// touching the document.
struct NodeAccess {
  static dom::element element(const Node& n) {
    dom::element e;
    std::memcpy(static_cast<void*>(&e), n.handle_, sizeof e);
    return e;
  }
  static Node node(dom::element e) {
    Node n;
    std::memcpy(n.handle_, static_cast<const void*>(&e), sizeof e);
    return n;
  }
  static dom::array::iterator iterator(const Node::Iterator& i) {
    dom::array::iterator it;
    std::memcpy(static_cast<void*>(&it), i.at_, sizeof it);
    return it;
  }
  static Node::Iterator iterator(dom::array::iterator it) {
    Node::Iterator i;
    std::memcpy(i.at_, static_cast<const void*>(&it), sizeof it);
    return i;
  }
};

namespace {

std::string keyName(std::string_view key) { return std::string(key); }

// The two kinds of value, seen alike by the readers.
bool isIntegerTooLarge(const Json& v) {
  // 9223372036854775807 still fits a qint64, while 9223372036854775808 does not and would turn
  // negative in a cast.
  return v.is_number_unsigned() &&
         v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max());
}
bool isIntegerTooLarge(const Node& v) {
  return v.is_number_unsigned() && v.uint64() > std::uint64_t(std::numeric_limits<qint64>::max());
}
// The view points into the Json's own string, so the value must outlive it. For a Node the bytes
// belong to the Document instead.
std::string_view stringOf(const Json& v) { return v.get_ref<const std::string&>(); }
std::string_view stringOf(const Node& v) { return v.string(); }
qint64 integerOf(const Json& v) { return v.get<qint64>(); }
// Expects a value that passed isIntegerTooLarge(), as in asInt(); the cast from unsigned is then
// exact.
qint64 integerOf(const Node& v) { return v.is_number_unsigned() ? qint64(v.uint64()) : v.int64(); }
double numberOf(const Json& v) { return v.get<double>(); }
// Integers above 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double numberOf(const Node& v) {
  if (v.is_number_float()) return v.number();
  return v.is_number_unsigned() ? double(v.uint64()) : double(v.int64());
}
bool boolOf(const Json& v) { return v.get<bool>(); }
bool boolOf(const Node& v) { return v.boolean(); }

template <class Value>
[[noreturn]] void wrongType(std::string_view key, const char* expected, const Value& found) {
  throw TypeError(keyName(key), expected, typeName(found));
}

// Returns a reference into the object for Json, where field() gives a pointer, but a copied handle
// for Node, because there the optional is a local that ends with this call. A null member is
// reported as "nothing", the same as a missing one.
template <class Value>
decltype(auto) required(const Value& object, std::string_view key, const char* expected) {
  auto value = field(object, key);
  if (!value) throw TypeError(keyName(key), expected, "nothing");
  if constexpr (std::is_pointer_v<decltype(value)>) {
    return *value;
  } else {
    return Value(*value);
  }
}

template <class Value>
QString asText(std::string_view key, const Value& value) {
  if (!value.is_string()) wrongType(key, "text", value);
  return toQString(stringOf(value));
}

template <class Value>
qint64 asInt(std::string_view key, const Value& value) {
  // True for signed and unsigned integers alike; 3.0 is a float here and falls through to the
  // error.
  if (value.is_number_integer()) {
    if (isIntegerTooLarge(value)) wrongType(key, "integer in range", value);
    return integerOf(value);
  }
  wrongType(key, "integer", value);
}

template <class Value>
qint64 asWhole(std::string_view key, const Value& value) {
  // Integers skip the detour through double, so 9007199254740993 keeps its last digit.
  if (value.is_number_integer()) return asInt(key, value);
  if (!value.is_number_float()) wrongType(key, "number", value);
  const double d = std::trunc(numberOf(value));
  // The bounds lie just inside the qint64 range, which ends near 9.223e18, so the cast below is
  // always defined. Infinity and NaN are refused as well. Truncation came first: 3.7 gives 3 and
  // -2.5 gives -2.
  if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) wrongType(key, "number in range", value);
  return qint64(d);
}

template <class Value>
double asNumber(std::string_view key, const Value& value) {
  if (!value.is_number()) wrongType(key, "number", value);
  return numberOf(value);
}

template <class Value>
bool asBool(std::string_view key, const Value& value) {
  if (!value.is_boolean()) wrongType(key, "boolean", value);
  return boolOf(value);
}

// One parser per thread: its buffers are reused from one answer to the next.
simdjson::dom::parser& threadParser() {
  // No lock is needed, since a thread sees its own parser. The depth given to allocate() is what
  // makes the parser refuse deeper nesting, and build() relies on that for its recursion.
  thread_local simdjson::dom::parser parser = [] {
    simdjson::dom::parser p;
    if (p.allocate(64 * 1024, kMaxDepth) != simdjson::SUCCESS) throw std::bad_alloc();
    return p;
  }();
  return parser;
}

using KeptLists = std::vector<std::pair<std::string, std::size_t>>;

// The first entry with this name wins. With no lists, or no entry for the key, the result is the
// same kAll that build() uses by default.
std::size_t keptOf(const KeptLists* lists, std::string_view key) {
  if (lists) {
    for (const auto& [name, count] : *lists)
      if (name == key) return count;
  }
  return Keep::kAll;
}

// Builds the value in document order. The recursion is bounded: the parser refuses a
// document nested deeper than kMaxDepth. A list keeps its first `maxItems`; the objects of
// this level (this one, or the items of this list) keep the first items of `lists`.
Json build(simdjson::dom::element e, std::size_t maxItems = Keep::kAll,
           const KeptLists* lists = nullptr) {
  using simdjson::dom::element_type;
  switch (e.type()) {
    case element_type::ARRAY: {
      const simdjson::dom::array from = e.get_array().value_unsafe();
      Json out(Json::value_t::array);
      auto& items = out.get_ref<Json::array_t&>();
      // Reserves no more than will be kept, so a long list cut to a few items does not claim
      // memory for the rest.
      items.reserve(std::min(from.size(), maxItems));
      for (simdjson::dom::element item : from) {
        // Items past the limit are never copied, though the parser has already checked their
        // syntax: a list of five with maxItems 2 yields its first two.
        if (items.size() >= maxItems) break;
        // The limits pass through a list to its objects, so for a root list of objects they apply
        // to the lists inside those objects. The items themselves carry no limit of their own.
        items.push_back(build(item, Keep::kAll, lists));
      }
      return out;
    }
    case element_type::OBJECT: {
      const simdjson::dom::object from = e.get_object().value_unsafe();
      Json out(Json::value_t::object);
      // The map's own insert searches it; its vector takes members as they come.
      Json::object_t::Container& members = out.get_ref<Json::object_t&>();
      members.reserve(from.size());
      // A repeated key keeps its first place and takes the last value. Small objects scan
      // their keys; an index keeps a large hostile object linear.
      constexpr std::size_t kScanLimit = 16;
      std::unordered_map<std::string, std::size_t> index;
      for (const simdjson::dom::key_value_pair member : from) {
        // One past the end means the key is new; the lookup below lowers it to the place of an
        // earlier member with the same key.
        std::size_t at = members.size();
        if (members.size() < kScanLimit) {
          // Keys already in members are distinct, so at most one can match and the scan needs no
          // early exit.
          for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].first == member.key) at = i;
          }
        } else {
          // Built once, when the 16 scanned members are in place. From then on it is never empty,
          // and that is also how the insertion below knows it must add new keys to it.
          if (index.empty()) {
            for (std::size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
          }
          if (const auto it = index.find(std::string(member.key)); it != index.end())
            at = it->second;
        }
        const std::size_t kept = keptOf(lists, member.key);
        if (at < members.size()) {
          // The later value replaces the earlier one entirely. For {"a":1,"b":2,"a":3} the result
          // is a=3 followed by b=2.
          members[at].second = build(member.value, kept);
        } else {
          // The member's value gets its item limit but not the lists, so limits do not reach
          // objects nested deeper under this one.
          members.emplace_back(std::string(member.key), build(member.value, kept));
          if (!index.empty()) index.emplace(members.back().first, at);
        }
      }
      return out;
    }
    case element_type::INT64: {
      // Like the text reader before: a non-negative integer is unsigned.
      const std::int64_t v = e.get_int64().value_unsafe();
      // A 5 is stored as unsigned and a -5 as signed. The UINT64 case below covers the values too
      // large for an int64.
      return v >= 0 ? Json(std::uint64_t(v)) : Json(v);
    }
    case element_type::UINT64:
      return Json(e.get_uint64().value_unsafe());
    case element_type::DOUBLE:
      return Json(e.get_double().value_unsafe());
    case element_type::STRING:
      return Json(std::string(e.get_string().value_unsafe()));
    case element_type::BOOL:
      return Json(e.get_bool().value_unsafe());
    case element_type::NULL_VALUE:
      break;
  }
  return Json();
}

// The mark is not part of the JSON value. The view is only narrowed, so the caller's text is
// neither copied nor changed.
std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

[[noreturn]] void failed(simdjson::error_code error) {
  throw ParseError(std::string("malformed JSON: ") + simdjson::error_message(error));
}

}  // namespace

// The base class is initialized before field_, so the message is composed while `field` still
// holds its text; the move comes afterwards.
TypeError::TypeError(std::string field, std::string expected, std::string found)
    : Error("field '" + field + "': expected " + expected + ", found " + found),
      field_(std::move(field)) {}

Json parse(std::string_view text) {
  text = withoutByteOrderMark(text);
  dom::element root;
  // The tape behind root belongs to this thread's parser and is overwritten by the next parse() on
  // it. build() therefore copies everything out before this function returns. The text needs no
  // padding from the caller, because simdjson makes a padded copy when it has to.
  if (const auto error = threadParser().parse(text.data(), text.size()).get(root)) failed(error);
  try {
    return build(root);
  } catch (const std::bad_alloc&) {
    throw ParseError("malformed JSON: too large");
  }
}

Json parse(const QByteArray& text) { return parse(std::string_view(text.data(), text.size())); }

Json parse(std::string_view text, const Keep& keep) {
  text = withoutByteOrderMark(text);
  dom::element root;
  if (const auto error = threadParser().parse(text.data(), text.size()).get(root)) failed(error);
  try {
    // keep.items limits the root only when it is a list. keep.lists applies to the members of a
    // root object, or to those of the objects in a root list.
    return build(root, keep.items, &keep.lists);
  } catch (const std::bad_alloc&) {
    throw ParseError("malformed JSON: too large");
  }
}

namespace {

// Equal bytes of equal length, without a call for the short keys of backend objects.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  const auto load8 = [](const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  const auto load4 = [](const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
  };
  // Two loads cover any length from 8 to 16 by overlapping: for n = 11 they compare bytes 0 to 7
  // and 3 to 10. The 4-byte step below works alike, with bytes 0 to 3 and 1 to 4 for n = 5. Both
  // sides must hold n bytes.
  if (n >= 8 && n <= 16) return load8(a) == load8(b) && load8(a + n - 8) == load8(b + n - 8);
  if (n >= 4 && n < 8) return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
  return std::memcmp(a, b, n) == 0;
}

}  // namespace

// Node: thin calls into the parser's tape.

bool Node::is_number_unsigned() const {
  // As with ordered_json, a non-negative integer counts as unsigned.
  const dom::element e = NodeAccess::element(*this);
  // simdjson marks integers that fit an int64 as INT64, so a plain 5 arrives under that kind and
  // its sign has to be looked at.
  if (e.type() == dom::element_type::UINT64) return true;
  return e.type() == dom::element_type::INT64 && e.get_int64().value_unsafe() >= 0;
}

std::size_t Node::size() const {
  const dom::element e = NodeAccess::element(*this);
  if (e.is_array()) return e.get_array().value_unsafe().size();
  if (e.is_object()) return e.get_object().value_unsafe().size();
  return 0;
}

// The caller must know the list is not empty: otherwise begin() equals end() and there is no item
// to read.
Node Node::front() const { return *begin(); }

// value_unsafe() skips the error check, so these four getters need a kind query first. A wrong
// kind gives no exception and no usable value.
std::int64_t Node::int64() const { return NodeAccess::element(*this).get_int64().value_unsafe(); }
// Also serves integers on the tape as INT64 as long as they are not negative, because simdjson
// converts them. That matches what is_number_unsigned() accepts.
std::uint64_t Node::uint64() const {
  return NodeAccess::element(*this).get_uint64().value_unsafe();
}
double Node::number() const { return NodeAccess::element(*this).get_double().value_unsafe(); }
bool Node::boolean() const { return NodeAccess::element(*this).get_bool().value_unsafe(); }

std::optional<Node> Node::find(std::string_view key) const {
  dom::object object;
  // get() returns an error code, nonzero when this value is not an object; that counts as "not
  // found" rather than an error.
  if (NodeAccess::element(*this).get_object().get(object)) return std::nullopt;
  std::optional<Node> found;
  // Runs to the end without a break, so the last of several equal keys wins, as it does in
  // build(). The lengths are compared first because sameBytes() takes a single length for both
  // sides.
  for (const dom::key_value_pair member : object) {
    if (member.key.size() == key.size() && sameBytes(member.key.data(), key.data(), key.size()))
      found = NodeAccess::node(member.value);
  }
  return found;
}

Node::Iterator Node::begin() const {
  const dom::element e = NodeAccess::element(*this);
  // Anything but a list gives two default iterators from begin() and end(). They compare equal, so
  // a range-for runs zero times.
  if (!e.is_array()) return Iterator();
  return NodeAccess::iterator(e.get_array().value_unsafe().begin());
}
Node::Iterator Node::end() const {
  const dom::element e = NodeAccess::element(*this);
  if (!e.is_array()) return Iterator();
  return NodeAccess::iterator(e.get_array().value_unsafe().end());
}

// root holds the address of document, so the pair must not move in memory. It lives on the heap,
// and moving a Document moves just the pointer, which keeps existing Nodes valid.
struct Document::Impl {
  dom::document document;
  dom::element root;
};

namespace {

// The buffers of the last document are kept for the next one: allocating them afresh costs
// more page faults than the parse itself. Documents end on any thread, hence the lock.
// Buffers for texts above a few megabytes are not kept.
constexpr std::size_t kKeptCapacity = 8 * 1024 * 1024;

std::mutex& spareMutex() {
  static std::mutex mutex;
  return mutex;
}

// Holds one spare at most. Access it with spareMutex() locked.
std::unique_ptr<Document::Impl>& spare() {
  static std::unique_ptr<Document::Impl> impl;
  return impl;
}

}  // namespace

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&& other) noexcept {
  // Takes the old buffers out first, so that its destructor offers them to spare() when this
  // function ends, after the new ones are in place.
  Document gone(std::move(*this));
  impl_ = std::move(other.impl_);
  return *this;
}

Document::~Document() {
  // A moved-from Document has nothing to give back. Oversized buffers stay in impl_ and are freed
  // with it.
  if (!impl_ || impl_->document.capacity() > kKeptCapacity) return;
  const std::lock_guard lock(spareMutex());
  // If a spare is already there, impl_ keeps its buffers and frees them after the lock is
  // released. Buffers that are handed on get overwritten by a later parse, so a Node must not be
  // used once its Document is gone.
  if (!spare()) spare() = std::move(impl_);
}

Document Document::parse(std::string_view text) {
  text = withoutByteOrderMark(text);
  std::unique_ptr<Impl> impl;
  {
    const std::lock_guard lock(spareMutex());
    // Leaves the spare empty, so two threads can never parse into the same buffers; the second one
    // makes its own. The parse itself runs outside the lock.
    impl = std::move(spare());
  }
  if (!impl) impl = std::make_unique<Impl>();
  const auto error =
      threadParser().parse_into_document(impl->document, text.data(), text.size()).get(impl->root);
  // On failure impl is destroyed here and its buffers are not returned to the spare.
  if (error) failed(error);
  return Document(std::move(impl));
}

Document Document::parse(const QByteArray& text) {
  return parse(std::string_view(text.data(), text.size()));
}

// Needs a Document that has not been moved from, as impl_ is null after a move.
Node Document::root() const { return NodeAccess::node(impl_->root); }

// A deep copy without item limits; the result may outlive the Document.
Json toJson(const Node& value) { return build(NodeAccess::element(value)); }

// Looks up many keys in one pass over the object: found[i] answers keys[i], so found must be at
// least as long as keys. A null member is reported as a Node, unlike in field(). If keys names the
// same key twice, the earlier slot alone is filled.
void findMembers(const Node& object, std::span<const std::string_view> keys,
                 std::span<std::optional<Node>> found) {
  // Clears answers of a previous call, so slots of absent keys are empty, also when the value is
  // not an object.
  for (std::optional<Node>& f : found) f.reset();
  dom::object members;
  if (NodeAccess::element(object).get_object().get(members)) return;
  // The keys by length (up to 31 bytes, up to 64 keys), so a member is compared with the
  // few keys of its own length; longer keys and longer lists take the plain way.
  constexpr std::size_t kLengths = 32;
  // Bit i of byLength[n] says that keys[i] has n bytes. For the keys "id", "kind", "name",
  // byLength[2] is binary 001 and byLength[4] is 110.
  std::array<std::uint64_t, kLengths> byLength{};
  bool indexed = keys.size() <= 64;
  for (std::size_t i = 0; indexed && i < keys.size(); ++i) {
    // One long key switches the index off for the whole call, because the plain loop below has to
    // see that key too.
    if (keys[i].size() >= kLengths)
      indexed = false;
    else
      byLength[keys[i].size()] |= std::uint64_t(1) << i;
  }
  for (const dom::key_value_pair member : members) {
    const std::string_view key = member.key;
    if (indexed) {
      // Indexed keys are all shorter than this, so the member cannot match, and its length would
      // lie outside byLength.
      if (key.size() >= kLengths) continue;
      // m &= m - 1 clears the lowest set bit. With the keys above, member "name" starts with 110:
      // bit 1 is "kind" and fails, 100 remains, and bit 2 matches.
      for (std::uint64_t m = byLength[key.size()]; m; m &= m - 1) {
        const auto i = std::size_t(std::countr_zero(m));
        if (sameBytes(key.data(), keys[i].data(), key.size())) {
          // The break leaves just the key loop. A later member with the same key overwrites this
          // slot, so the last one wins as in find().
          found[i] = NodeAccess::node(member.value);
          break;
        }
      }
      continue;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (key == keys[i]) {
        found[i] = NodeAccess::node(member.value);
        break;
      }
    }
  }
}

QString toQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
// The length is passed along because a view need not end in a zero byte.
QString toQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string toStd(const QString& text) { return text.toStdString(); }

namespace {
// Wording for the "found" part of TypeError messages. "other" is left for Json kinds that JSON
// text cannot produce, such as binary.
template <class Value>
const char* nameOf(const Value& value) {
  if (value.is_number_integer()) return "integer";
  if (value.is_number_float()) return "fractional number";
  if (value.is_string()) return "text";
  if (value.is_boolean()) return "boolean";
  if (value.is_array()) return "list";
  if (value.is_object()) return "object";
  if (value.is_null()) return "null";
  return "other";
}
}  // namespace

const char* typeName(const Json& value) { return nameOf(value); }
const char* typeName(const Node& value) { return nameOf(value); }

// The pointer leads into `object` and is valid only while that stays alive and unchanged.
const Json* field(const Json& object, std::string_view key) {
  if (!object.is_object()) wrongType(key, "a field of an object", object);
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<Node> field(const Node& object, std::string_view key) {
  if (!object.is_object()) wrongType(key, "a field of an object", object);
  // find() yields the last of repeated keys, so {"a":1,"a":null} counts as missing.
  std::optional<Node> found = object.find(key);
  if (found && found->is_null()) return std::nullopt;
  return found;
}

// Hands back the same reference, so a check can wrap an argument in place. `what` serves as the
// field name in the error.
const Json& requireObject(const Json& value, std::string_view what) {
  if (!value.is_object()) wrongType(what, "object", value);
  return value;
}
const Node& requireObject(const Node& value, std::string_view what) {
  if (!value.is_object()) wrongType(what, "object", value);
  return value;
}

const Json& requireArray(const Json& value, std::string_view what) {
  if (!value.is_array()) wrongType(what, "list", value);
  return value;
}
const Node& requireArray(const Node& value, std::string_view what) {
  if (!value.is_array()) wrongType(what, "list", value);
  return value;
}

template <class Value>
QString textValue(const Value& value, std::string_view what) {
  return asText(what, value);
}

template <class Value>
QString requiredText(const Value& object, std::string_view key) {
  return asText(key, required(object, key, "text"));
}
template <class Value>
QString text(const Value& object, std::string_view key, const QString& fallback) {
  const auto v = field(object, key);
  // The fallback stands in for a missing or null value only. A value of the wrong type still
  // throws, here and in the other readers that take a default.
  if (!v) return fallback;
  // A value equal to the default (a status, a kind) shares the caller's text instead of
  // allocating its own.
  if (!fallback.isEmpty() && v->is_string()) {
    const std::string_view utf8 = stringOf(*v);
    // UTF-8 never needs fewer bytes than UTF-16 needs units, so a shorter text cannot be equal:
    // four bytes can never match a six-unit default. This spares the comparison in such cases.
    if (utf8.size() >= std::size_t(fallback.size()) &&
        QAnyStringView::equal(QUtf8StringView(utf8.data(), qsizetype(utf8.size())), fallback)) {
      return fallback;
    }
  }
  return asText(key, *v);
}
template <class Value>
std::optional<QString> optionalText(const Value& object, std::string_view key) {
  const auto v = field(object, key);
  // Only missing or null gives nullopt; an empty string in the JSON comes back as an empty
  // QString.
  if (!v) return std::nullopt;
  return asText(key, *v);
}

template <class Value>
qint64 requiredInt(const Value& object, std::string_view key) {
  return asInt(key, required(object, key, "integer"));
}
template <class Value>
qint64 integer(const Value& object, std::string_view key, qint64 fallback) {
  const auto v = field(object, key);
  return v ? asInt(key, *v) : fallback;
}
template <class Value>
std::optional<qint64> optionalInt(const Value& object, std::string_view key) {
  const auto v = field(object, key);
  if (!v) return std::nullopt;
  return asInt(key, *v);
}

template <class Value>
qint64 requiredWhole(const Value& object, std::string_view key) {
  return asWhole(key, required(object, key, "number"));
}
template <class Value>
qint64 whole(const Value& object, std::string_view key, qint64 fallback) {
  const auto v = field(object, key);
  return v ? asWhole(key, *v) : fallback;
}
template <class Value>
std::optional<qint64> optionalWhole(const Value& object, std::string_view key) {
  const auto v = field(object, key);
  if (!v) return std::nullopt;
  return asWhole(key, *v);
}

template <class Value>
double requiredNumber(const Value& object, std::string_view key) {
  return asNumber(key, required(object, key, "number"));
}
template <class Value>
double number(const Value& object, std::string_view key, double fallback) {
  const auto v = field(object, key);
  return v ? asNumber(key, *v) : fallback;
}
template <class Value>
std::optional<double> optionalNumber(const Value& object, std::string_view key) {
  const auto v = field(object, key);
  if (!v) return std::nullopt;
  return asNumber(key, *v);
}

template <class Value>
bool requiredBool(const Value& object, std::string_view key) {
  return asBool(key, required(object, key, "boolean"));
}
template <class Value>
bool boolean(const Value& object, std::string_view key, bool fallback) {
  const auto v = field(object, key);
  return v ? asBool(key, *v) : fallback;
}
template <class Value>
std::optional<bool> optionalBool(const Value& object, std::string_view key) {
  const auto v = field(object, key);
  if (!v) return std::nullopt;
  return asBool(key, *v);
}

template <class Value>
QStringList textList(const Value& object, std::string_view key) {
  const auto v = field(object, key);
  if (!v) return {};
  if (!v->is_array()) wrongType(key, "list of text", *v);
  QStringList out;
  out.reserve(qsizetype(v->size()));
  for (const auto& item : *v) {
    // A null element is refused as well: null means "missing" for a field, not inside a list.
    if (!item.is_string()) wrongType(key, "list of text", item);
    out.append(toQString(stringOf(item)));
  }
  return out;
}

namespace {
// Json elements are copied with all they contain, while a Node element is a small handle that
// depends on its Document.
template <class Value>
std::vector<Value> objectsOf(const Value& object, std::string_view key) {
  const auto v = field(object, key);
  if (!v) return {};
  if (!v->is_array()) wrongType(key, "list of objects", *v);
  std::vector<Value> out;
  out.reserve(v->size());
  for (const auto& item : *v) {
    if (!item.is_object()) wrongType(key, "list of objects", item);
    out.push_back(item);
  }
  return out;
}

// The return type follows field(): a pointer for Json, an optional handle for Node. Both are empty
// when there is no list.
template <class Value>
auto listOf(const Value& object, std::string_view key) {
  const auto v = field(object, key);
  if (v && !v->is_array()) wrongType(key, "list", *v);
  return v;
}

template <class Value>
std::optional<Value> objectOf(const Value& object, std::string_view key) {
  const auto v = field(object, key);
  if (!v) return std::nullopt;
  if (!v->is_object()) wrongType(key, "object", *v);
  return *v;
}
}  // namespace

std::vector<Json> objectList(const Json& object, std::string_view key) {
  return objectsOf(object, key);
}
std::vector<Node> objectList(const Node& object, std::string_view key) {
  return objectsOf(object, key);
}
const Json* optionalList(const Json& object, std::string_view key) { return listOf(object, key); }
std::optional<Node> optionalList(const Node& object, std::string_view key) {
  return listOf(object, key);
}
std::optional<Json> optionalObject(const Json& object, std::string_view key) {
  return objectOf(object, key);
}
std::optional<Node> optionalObject(const Node& object, std::string_view key) {
  return objectOf(object, key);
}

// The readers exist for both kinds of value.
#define QUILLET_JSON_READERS(Value)                                              \
  template QString textValue(const Value&, std::string_view);                    \
  template QString requiredText(const Value&, std::string_view);                 \
  template QString text(const Value&, std::string_view, const QString&);         \
  template std::optional<QString> optionalText(const Value&, std::string_view);  \
  template qint64 requiredInt(const Value&, std::string_view);                   \
  template qint64 integer(const Value&, std::string_view, qint64);               \
  template std::optional<qint64> optionalInt(const Value&, std::string_view);    \
  template qint64 requiredWhole(const Value&, std::string_view);                 \
  template qint64 whole(const Value&, std::string_view, qint64);                 \
  template std::optional<qint64> optionalWhole(const Value&, std::string_view);  \
  template double requiredNumber(const Value&, std::string_view);                \
  template double number(const Value&, std::string_view, double);                \
  template std::optional<double> optionalNumber(const Value&, std::string_view); \
  template bool requiredBool(const Value&, std::string_view);                    \
  template bool boolean(const Value&, std::string_view, bool);                   \
  template std::optional<bool> optionalBool(const Value&, std::string_view);     \
  template QStringList textList(const Value&, std::string_view);
// The reader templates are defined in this source alone, so other sources link to these
// instantiations. A new reader has to be added to the macro, or its callers fail to link.
QUILLET_JSON_READERS(Json)
QUILLET_JSON_READERS(Node)
#undef QUILLET_JSON_READERS

}  // namespace json
