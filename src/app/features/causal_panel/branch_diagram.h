#pragma once
// The branch timeline of one event's causes and effects: a trunk for the event, stems for
// its first and latest record, and one twig per link, ordered by day. Pure: built once from
// immutable inputs, never changed afterwards.
#include <QDate>
#include <QString>
#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

#include "app/data/causal.h"

namespace causalpanel {

struct BranchStem {
  QString label;  // the event's title on the first stem, empty on the last
  bool last = false;
};

struct BranchTwig {
  bool cause = false;
  QString title;  // the linked event's title, else the link's label
  QString label;
  QString body;
  std::optional<QString> linkedId;  // none when absent or the panel's own event
  int strength = 1;
  QString field;  // politics, international, economy or society
  QString kind;   // normalised: policy, bill, election, institution, intl, market, indicator, event
  std::vector<data::CzEvidence> evidence;  // at most 3
  std::optional<data::CzIndicator> indicator;
  bool folded = false;
};

struct BranchRow {
  QString key;          // "first", "last" or "c:" + the link's key; stable across rebuilds
  QString date;         // yyyy-mm-dd, or whatever the link's day was when shorter
  bool before = false;  // ordered ahead of the first stem
  std::variant<BranchStem, BranchTwig> body;

  const BranchStem* stem() const { return std::get_if<BranchStem>(&body); }
  const BranchTwig* twig() const { return std::get_if<BranchTwig>(&body); }
  bool isCause() const { return twig() && twig()->cause; }
};

struct BranchDiagram {
  std::vector<BranchRow> rows;  // timeline order
  int hidden = 0;               // folded twigs
  bool ongoing = false;

  // Every stem, and the twigs that are unfolded (or all of them), in order.
  std::vector<BranchRow> visible(bool all) const;
  bool hasIncoming() const;
};

// `first` and `last` are the days of the event's first and latest record as isoDay gives.
BranchDiagram causalDiagram(const data::Causal& causal, const QString& first, const QString& last,
                            const QString& eventId, const QString& status, const QString& title);

// yyyy-mm-dd from the date's own fields, the year padded to four digits.
QString isoDay(QDate date);
// The analysis's day in Korea time; empty without a generation time.
QString madeOn(const data::Causal& causal);

// Sorts by a numeric key computed once per element, largest first; ties keep their order.
template <class T, class KeyOf>
void stableSortDesc(std::vector<T>& list, KeyOf keyOf) {
  struct Entry {
    size_t pos;
    double key;
  };
  std::vector<Entry> order;
  order.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) order.push_back({i, double(keyOf(list[i]))});
  std::stable_sort(order.begin(), order.end(),
                   [](const Entry& a, const Entry& b) { return a.key > b.key; });
  std::vector<T> sorted;
  sorted.reserve(list.size());
  for (const Entry& e : order) sorted.push_back(std::move(list[e.pos]));
  list = std::move(sorted);
}

}  // namespace causalpanel
