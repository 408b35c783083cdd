#pragma once
// A Node of a parsed Document as a tree of its own, for the rare reader that needs one (to
// print a value the way the tree prints it). Apart from json.h: few files need it.
#include <nlohmann/json.hpp>

#include "platform/json/json.h"

namespace json {

Json toJson(const Node& value);

}  // namespace json
