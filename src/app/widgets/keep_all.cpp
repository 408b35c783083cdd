/*
 * Splits a text at blanks, ties the graphemes of each word together and puts the blanks back.
 */
#include "app/widgets/keep_all.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace widgets {
namespace {

// Covers the precomposed syllables only; a text of loose jamo counts as having none and is
// returned unchanged.
bool hasHangul(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
  return false;
}

QString joinGraphemes(const QString& word) {
  QString out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
  int start = 0;
  for (int next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
    // No joiner goes before the first grapheme: three graphemes get two joiners.
    if (start > 0) out += QChar(0x2060);
    out += QStringView(word).mid(start, next - start);
    start = next;
  }
  return out;
}

}  // namespace

QString keepAll(const QString& text) {
  if (!hasHangul(text)) return text;
  QStringList words = text.split(QLatin1Char(' '));  // runs of blanks give empty words
  for (QString& w : words) w = joinGraphemes(w);
  return words.join(QLatin1Char(' '));
}

}  // namespace widgets
