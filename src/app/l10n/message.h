#pragma once

#include <QStringView>

namespace l10n {

// Argument places in a stored text are the private-use characters kArgMark + index.
inline constexpr char16_t kArgMark = 0xE000;

enum Form { Zero, One, Two, Few, Many, Other, FormCount };

// One key in one language. A plain text is its Other form; absent forms are null views.
struct Message {
  QStringView forms[FormCount];
  signed char countArg;  // the argument that picks the form, -1 when the text is not counted
  bool oneInsertsCount;  // a one form with a fixed figure serves the count 1 alone
};

}  // namespace l10n
