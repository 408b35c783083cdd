/*
 * Turns the links of an analysis into one ordered list of timeline rows. causalDiagram makes the
 * stem rows, has twigOf normalise each link into a twig, settles which twigs start folded and then
 * sorts everything by day. Folding is decided by key before the twigs move into the common list.
 * visible only filters the finished list into copies and leaves the diagram as it is.
 */
#include "app/features/causal_panel/branch_diagram.h"

#include <QSet>
#include <tuple>

namespace causalpanel {
namespace {

QString cut10(const QString& day) { return day.size() >= 10 ? day.left(10) : day; }

// The field of each kind that keeps its name; any other kind reads as an event.
QString fieldOfKind(const QString& kind) {
  static const std::pair<const char*, const char*> table[] = {
      {"policy", "politics"},      {"bill", "politics"},      {"election", "politics"},
      {"institution", "politics"}, {"intl", "international"}, {"market", "economy"},
      {"event", "society"},
  };
  for (const auto& [k, f] : table)
    if (kind == QLatin1String(k)) return QString::fromLatin1(f);
  // Empty tells twigOf that the kind is unknown, so it replaces both the kind and the field.
  return {};
}

BranchRow twigOf(const data::CzLink& link, bool cause, const QString& eventId) {
  std::optional<data::CzLinked> linked = link.linked;
  // A link back to the panel's own event offers nothing to open.
  if (linked && linked->id == eventId) linked.reset();
  BranchTwig t;
  t.cause = cause;
  // An indicator settles kind and field by itself, whatever link.kind says.
  if (link.indicator) {
    t.kind = QStringLiteral("indicator");
    t.field = QStringLiteral("economy");
  } else {
    const QString field = fieldOfKind(link.kind);
    t.kind = field.isEmpty() ? QStringLiteral("event") : link.kind;
    t.field = field.isEmpty() ? QStringLiteral("society") : field;
  }
  t.title = linked ? linked->title : link.label;
  if (linked) t.linkedId = linked->id;
  t.label = link.label;
  t.body = link.body;
  t.strength = link.strength;
  t.indicator = link.indicator;
  const size_t n = std::min<size_t>(3, link.evidence.size());
  t.evidence.assign(link.evidence.begin(), link.evidence.begin() + n);
  // The prefix keeps link keys apart from the stem keys: a link keyed "last" becomes "c:last".
  return BranchRow{QStringLiteral("c:") + link.key, cut10(link.on), false, std::move(t)};
}

// On one day causes stand above the record and effects below it.
int rankOf(const BranchRow& r) {
  if (r.stem()) return 1;
  return r.isCause() ? 0 : 2;
}

}  // namespace

std::vector<BranchRow> BranchDiagram::visible(bool all) const {
  std::vector<BranchRow> out;
  out.reserve(rows.size());
  for (const BranchRow& r : rows)
    if (all || !r.twig() || !r.twig()->folded) out.push_back(r);
  return out;
}

bool BranchDiagram::hasIncoming() const {
  return std::any_of(rows.begin(), rows.end(), [](const BranchRow& r) { return r.isCause(); });
}

BranchDiagram causalDiagram(const data::Causal& causal, const QString& first, const QString& last,
                            const QString& eventId, const QString& status, const QString& title) {
  std::vector<BranchRow> rows;
  const QString firstDay = cut10(first), lastDay = cut10(last);
  rows.push_back({QStringLiteral("first"), firstDay, false, BranchStem{title, false}});
  // Padded days compare correctly as text. When both records fall on one day there is a single
  // stem.
  if (lastDay > firstDay)
    rows.push_back({QStringLiteral("last"), lastDay, false, BranchStem{{}, true}});

  std::vector<BranchRow> twigs;
  twigs.reserve(causal.causes.size() + causal.effects.size());
  for (const data::CzLink& l : causal.causes) twigs.push_back(twigOf(l, true, eventId));
  for (const data::CzLink& l : causal.effects) twigs.push_back(twigOf(l, false, eventId));

  // The three strongest keys stay unfolded; twigs sharing a key fold together.
  std::vector<const BranchRow*> ranked;
  ranked.reserve(twigs.size());
  for (const BranchRow& t : twigs) ranked.push_back(&t);
  // Strength decides and being a cause only breaks a tie: a cause of 2, an effect of 3 and a cause
  // of 3 score 21, 30 and 31.
  stableSortDesc(
      ranked, [](const BranchRow* r) { return r->twig()->strength * 10 + (r->isCause() ? 1 : 0); });
  QSet<QString> shown;
  for (size_t i = 0; i < ranked.size() && i < 3; ++i) shown.insert(ranked[i]->key);
  BranchDiagram d;
  for (BranchRow& t : twigs) {
    auto& twig = std::get<BranchTwig>(t.body);
    twig.folded = !shown.contains(t.key);
    if (twig.folded) ++d.hidden;
  }

  // The pointers in ranked lead to moved-from rows after this, so they must not be used below.
  for (BranchRow& t : twigs) rows.push_back(std::move(t));
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // std::sort is not stable, so the original index is the last tie-break. A day cut short sorts
  // ahead of the longer ones it begins: "2024-03" comes before "2024-03-01".
  std::sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
    const BranchRow &x = rows[a], &y = rows[b];
    const int cmp = QString::compare(x.date, y.date, Qt::CaseSensitive);
    if (cmp != 0) return cmp < 0;
    return std::tuple(rankOf(x), a) < std::tuple(rankOf(y), b);
  });
  d.rows.reserve(rows.size());
  // Holds until the first stem is reached, so a cause dated on the first record's own day still
  // counts as before it, while an effect of that day does not.
  bool beforeFirst = true;
  for (size_t i : order) {
    BranchRow r = std::move(rows[i]);
    if (r.stem()) beforeFirst = false;
    r.before = beforeFirst;
    d.rows.push_back(std::move(r));
  }
  d.ongoing = status == QLatin1String("ongoing");
  return d;
}

// The zero padding is what lets days be compared as text: "2024-03-05" sorts before "2024-10-01",
// but "2024-3-5" would sort after it.
QString isoDay(QDate date) {
  return QStringLiteral("%1-%2-%3")
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString madeOn(const data::Causal& causal) {
  if (!causal.generatedAt) return {};
  return isoDay(data::kstDate(*causal.generatedAt));
}

}  // namespace causalpanel
