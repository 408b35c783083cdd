#pragma once
// Lookups for the map builds. A flat hash index: keys live in the caller's own arrays, the
// index maps a key to its place there. Open addressing with linear probing in one array, so
// a build of tens of thousands of links makes a few allocations instead of one per key.
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <bit>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace data::mapindex {

// Seeded like QHash, so an answer cannot choose keys that pile up in one run of places.
inline size_t hashOf(std::string_view bytes) {
  return qHash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QHashSeed::globalSeed());
}
inline size_t hashOf(std::uint64_t key) {
  std::uint64_t h = (key ^ std::uint64_t(QHashSeed::globalSeed())) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return size_t(h ^ (h >> 32));
}

class IndexTable {
 public:
  // Room for n keys without growing.
  void reserve(size_t n) {
    if (n * 2 > places_.size()) grow(std::bit_ceil(n * 2));
  }
  size_t size() const { return count_; }

  // The index stored for a key with this hash for which `same(index)` holds, else -1.
  template <class Same>
  int find(size_t hash, Same&& same) const {
    if (places_.empty()) return -1;
    const auto tag = std::uint32_t(hash);
    for (size_t p = tag & mask_;; p = (p + 1) & mask_) {
      const Place& at = places_[p];
      if (at.index < 0) return -1;
      if (at.tag == tag && same(at.index)) return at.index;
    }
  }
  // Points the key's entry (found by `same`, as in find) at a new index, or adds one.
  template <class Same>
  void set(size_t hash, Same&& same, int index) {
    if ((count_ + 1) * 2 > places_.size()) grow(places_.empty() ? 16 : places_.size() * 2);
    const auto tag = std::uint32_t(hash);
    for (size_t p = tag & mask_;; p = (p + 1) & mask_) {
      Place& at = places_[p];
      if (at.index < 0) {
        at = {tag, index};
        ++count_;
        return;
      }
      if (at.tag == tag && same(at.index)) {
        at.index = index;
        return;
      }
    }
  }
  // Adds an entry for a key find() did not see.
  void add(size_t hash, int index) {
    set(
        hash, [](int) { return false; }, index);
  }

 private:
  struct Place {
    std::uint32_t tag = 0;  // the low bits of the hash, which also give the first place
    std::int32_t index = -1;
  };

  void grow(size_t capacity) {
    std::vector<Place> old(capacity);
    old.swap(places_);
    mask_ = capacity - 1;
    for (const Place& at : old) {
      if (at.index < 0) continue;
      size_t p = at.tag & mask_;
      while (places_[p].index >= 0) p = (p + 1) & mask_;
      places_[p] = at;
    }
  }

  std::vector<Place> places_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

// Words of a list found anywhere in a text, as a regular expression of alternatives finds
// them, without the engine's cost per text (a build matches thousands of titles).
class WordList {
 public:
  WordList(std::initializer_list<const char*> words) {
    for (const char* w : words) {
      const QString word = QString::fromUtf8(w);
      first_.set(word.front().unicode());
      words_.push_back(word);
    }
  }
  bool foundIn(QStringView text) const {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      if (!first_.test(c)) continue;
      for (const QString& w : words_) {
        // The engine finds nothing in a text that is not valid UTF-16.
        if (w.front() == QChar(c) && text.sliced(i).startsWith(w)) return text.isValidUtf16();
      }
    }
    return false;
  }

 private:
  std::vector<QString> words_;
  std::bitset<0x10000> first_;  // the words' first code units
};

}  // namespace data::mapindex
