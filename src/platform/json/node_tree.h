#pragma once
// A Node of a parsed Document as a tree of its own, for the rare reader that needs one (to
// print a value the way the tree prints it). Apart from json.h: few files need it.
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>

#include "platform/json/json.h"

namespace json {

Json toJson(const Node& value);

// The members of `object` under each of `keys` (distinct) in one pass over it, as find()
// gives them one by one: the last one when a key repeats, none when missing or when
// `object` is not an object. `found` has one place per key.
void findMembers(const Node& object, std::span<const std::string_view> keys,
                 std::span<std::optional<Node>> found);

}  // namespace json
