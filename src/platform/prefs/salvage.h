#pragma once
#include <QByteArray>
#include <nlohmann/json.hpp>

namespace prefs {

// The members of a top-level JSON object that read on their own, in file order. A member
// whose value is malformed (bad syntax, a number out of range, nesting past the parser's
// limit) is left out; reading stops at a break in the object itself, keeping what came
// before. Nothing readable is not an object: the result is then empty.
nlohmann::ordered_json salvageObject(const QByteArray& text);

}  // namespace prefs
