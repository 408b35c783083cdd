#pragma once
// How much of a long list answer becomes a tree: a screen shows a page, and every value
// built (and later freed) costs time on the thread that holds it.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace json {

// The first `items` of a list answer, and in each object of that list (or an object answer)
// the first items of the lists named in `lists`. Plain values only: it is handed to the
// worker that parses a long answer.
struct Keep {
  static constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
  std::size_t items = kAll;
  std::vector<std::pair<std::string, std::size_t>> lists;

  bool all() const { return items == kAll && lists.empty(); }
};

// parse() that builds only what `keep` keeps; the text is still checked whole, so malformed
// text is a ParseError wherever it is.
Json parse(std::string_view text, const Keep& keep);

}  // namespace json
