/*
 * Maps string keys to catalog texts by a linear scan of small constant tables. The tables hold
 * pointers to catalog methods rather than texts, so the language is that of the catalog passed
 * with each call.
 */
#include "app/widgets/labels.h"

#include <array>

namespace widgets {
namespace {

using Text = QString (l10n::L::*)() const;
struct Entry {
  const char* key;
  Text text;
};

// The number of rows is part of the type: adding a row means raising it too.
constexpr std::array<Entry, 13> kCategories = {{
    {"society", &l10n::L::cat_society},
    {"politics", &l10n::L::cat_politics},
    {"economy", &l10n::L::cat_economy},
    {"stock", &l10n::L::cat_stock},
    {"finance", &l10n::L::cat_finance},
    {"real_estate", &l10n::L::cat_real_estate},
    {"entertainment", &l10n::L::cat_entertainment},
    {"sports", &l10n::L::cat_sports},
    {"international", &l10n::L::cat_international},
    {"it_science", &l10n::L::cat_it_science},
    {"accident", &l10n::L::cat_accident},
    {"crime", &l10n::L::cat_crime},
    {"culture", &l10n::L::cat_culture},
}};

constexpr std::array<Entry, 2> kStatuses = {{
    {"concluded", &l10n::L::trackDone},
    {"dormant", &l10n::L::trackDormant},
}};

}  // namespace

// The match is exact and case sensitive, so "Sports" falls through to the fallback just as an
// empty key does.
QString categoryLabel(const l10n::L& l, const QString& key) {
  for (const Entry& e : kCategories)
    if (key == QLatin1String(e.key)) return (l.*e.text)();
  return l.cat_etc();
}

QString statusLabel(const l10n::L& l, const QString& key) {
  for (const Entry& e : kStatuses)
    if (key == QLatin1String(e.key)) return (l.*e.text)();
  return l.trackOngoing();
}

}  // namespace widgets
