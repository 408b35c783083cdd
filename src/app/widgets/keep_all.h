#pragma once
// Korean line breaking between words: inside each word of a text holding Hangul, a word
// joiner between every two graphemes, so lines break only at blanks.
#include <QString>

namespace widgets {

QString keepAll(const QString& text);

}  // namespace widgets
