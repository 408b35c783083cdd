/*
 * Cleans a list of names in three passes: trim and drop repeats, drop names covered by a longer
 * one, then split by script. The word sets share their index with candidates, so neither list may
 * be reordered alone.
 */
#include "app/features/event/people.h"

#include <QRegularExpression>
#include <QSet>

namespace eventpage {
namespace {

// One precomposed syllable is enough; a name of separate jamo does not count.
bool hasHangul(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
  return false;
}

}  // namespace

QStringList dedupePeople(const QStringList& names) {
  QStringList candidates;
  QSet<QString> seen;
  for (const QString& raw : names) {
    const QString name = raw.trimmed();
    if (name.isEmpty() || seen.contains(name)) continue;
    seen.insert(name);
    candidates << name;
  }
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QList<QSet<QString>> words;
  words.reserve(candidates.size());
  for (const QString& q : candidates) {
    const QStringList parts = q.toLower().split(blanks, Qt::SkipEmptyParts);
    words << QSet<QString>(parts.begin(), parts.end());
  }
  QStringList kept;
  for (const QString& p : candidates) {
    const QString lower = p.toLower();
    bool dropped = false;
    for (qsizetype j = 0; j < candidates.size() && !dropped; ++j) {
      const QString& q = candidates[j];
      // "Kim" goes when "kim minsu" is present, but "Ann" stays beside "Anna". Without the length
      // test, "Kim" and "KIM" would drop each other.
      dropped = q != p && q.size() > p.size() && words[j].contains(lower);
    }
    if (!dropped) kept << p;
  }
  QStringList hangul, other;
  for (const QString& p : kept) (hasHangul(p) ? hangul : other) << p;
  return hangul + other;
}

}  // namespace eventpage
