/*
 * Builds event data and cards from an index alone, so a given count yields the same column on
 * every run. The column takes each card's event, passes that event's status on to get its dates,
 * and hands both to the card. Remainders of the index by small numbers mix the cases, such as a
 * missing status line or missing dates. The cards get the fixed sample day as their present
 * moment, so their content does not depend on the real date.
 */
#pragma once
// Plainly fictional events for the card benchmark and the look grabs.
#include <QDate>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/data/flow.h"
#include "app/widgets/event_card.h"

namespace samplecards {

// The day the samples are read on (the benchmarks pin their clock to it too).
inline const QDate kToday(2025, 1, 3);

// The index must not be negative, since its remainders pick from the arrays. The mix of fields
// repeats after 420 events; only the id goes on changing.
inline data::EventItem event(int n) {
  static const char* titles[] = {
      "River town opens its rebuilt stone bridge after two years of work",
      "City council debates a longer night bus network",
      "Regional library celebrates its hundredth year with a reading marathon",
      "Harbour festival postponed by a week of storms",
  };
  static const char* categories[] = {"society",       "politics", "economy",
                                     "international", "culture",  "stock"};
  static const char* statuses[] = {"ongoing", "concluded", "dormant"};
  data::EventItem e;
  e.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
  e.title = QString::fromUtf8(titles[n % 4]);
  e.summary = QStringLiteral("A fictional event used to check how cards look.");
  e.current_status = n % 5 == 0 ? QString()
                                : QStringLiteral(
                                      "Work continues on the eastern side while "
                                      "the western ramp reopens to walkers.");
  e.category = QString::fromLatin1(categories[n % 6]);
  e.status = QString::fromLatin1(statuses[n % 3]);
  e.memorial = n % 7 == 3;
  e.countries = n % 2 ? QStringList{"KR", "JP"} : QStringList{"KR"};
  e.tags = {"bridge", "transport", "city"};
  e.latest_title = n % 4 == 1 ? std::optional<QString>("Inspection finished") : std::nullopt;
  e.last_update_at = *data::Instant::parseIso("2025-01-01T00:00:00Z");
  return e;
}

inline std::optional<data::EventFlow> flow(int n, const QString& status) {
  // The same remainder picks "dormant" as the status, so in a column it is the dormant cards that
  // have no flow.
  if (n % 3 == 2) return std::nullopt;  // some cards show tags instead
  QList<QDate> days;
  // Gives 6 to 10 days, 3 to 6 days apart. Index 0 gets six days from 1 to 16 January 2024; the
  // longest run ends on 24 February, well before the sample day.
  for (int i = 0; i < 6 + n % 5; ++i) days << QDate(2024, 1, 1).addDays(i * (3 + n % 4));
  return data::flowOf(days, status, kToday);
}

// A column of cards, as a list screen stacks them.
inline QWidget* column(int count, bool showCategory = true) {
  // The caller owns the returned host, and deleting it deletes the cards too.
  auto* host = new QWidget;
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 12, 0, 12);
  layout->setSpacing(12);
  for (int i = 0; i < count; ++i) {
    data::EventItem e = event(i);
    auto f = flow(i, e.status);
    layout->addWidget(new widgets::EventCard({.item = e, .flow = f, .showCategory = showCategory},
                                             {"KR", "en", data::instantOf(kToday)}));
  }
  return host;
}

}  // namespace samplecards
