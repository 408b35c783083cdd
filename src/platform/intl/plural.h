#pragma once
#include <string_view>

namespace intl {

enum class PluralCategory { Zero, One, Two, Few, Many, Other };

// The CLDR cardinal category of an integer count in a language ("ar", "fil", "zh_Hant", ...).
// ICU looks at the absolute value; callers that treat negative counts differently do so on top.
// The rules object of each language is built once and cached.
PluralCategory pluralCategory(std::string_view language, long long count);

}  // namespace intl
