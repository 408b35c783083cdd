/*
 * Turns the feed's loaded values and the tab preferences into what the screen lays out: the
 * blocks' contents, a pending flag, an error or empty body, and the category sections in order.
 * The functions work from their arguments and keep no state but one constant list.
 */
#include "app/features/feed/feed_logic.h"

namespace feed {
namespace {

// A missing value becomes an empty one, so callers need not tell the two apart.
template <class T>
T valueOr(const state::AsyncValue<T>& v) {
  const T* value = v.valueOrNull();
  return value ? *value : T{};
}

template <class T>
T unlessPending(const state::AsyncValue<T>& v) {
  return isPending(v) ? T{} : valueOr(v);
}

}  // namespace

const QStringList& fixedSectionOrder() {
  static const QStringList order{QStringLiteral("society"),       QStringLiteral("politics"),
                                 QStringLiteral("economy"),       QStringLiteral("stock"),
                                 QStringLiteral("finance"),       QStringLiteral("real_estate"),
                                 QStringLiteral("accident"),      QStringLiteral("crime"),
                                 QStringLiteral("international"), QStringLiteral("entertainment"),
                                 QStringLiteral("it_science"),    QStringLiteral("sports"),
                                 QStringLiteral("culture"),       QStringLiteral("etc")};
  return order;
}

// With changed preferences only the visible tabs are listed, so hidden ones get no section.
QStringList sectionOrder(const core::TabPrefs& prefs) {
  return prefs.isDefault() ? fixedSectionOrder() : prefs.visible();
}

FeedBlocks feedBlocks(const FeedInputs& in) {
  FeedBlocks b;
  // These three are blank while pending; the two below show whatever value they already have.
  b.live = unlessPending(in.live);
  b.concluded = unlessPending(in.concluded);
  b.categories = unlessPending(in.categories);
  b.onThisDay = valueOr(in.onThisDay);
  b.classics = valueOr(in.classics);
  b.pending = isPending(in.live) || isPending(in.concluded) || isPending(in.categories) ||
              isPending(in.onThisDay) || isPending(in.classics);
  // A single value among the five is enough to avoid the error body.
  const bool allFailed = failedWithoutValue(in.live) && failedWithoutValue(in.concluded) &&
                         failedWithoutValue(in.categories) && failedWithoutValue(in.onThisDay) &&
                         failedWithoutValue(in.classics);
  // A reload over an old empty value is not settled, so the empty body waits for its result.
  auto settled = [](const auto& v) { return v.hasValue() && !v.isLoading(); };
  const bool allSettled = settled(in.live) && settled(in.concluded) && settled(in.categories) &&
                          settled(in.onThisDay) && settled(in.classics);
  const bool allEmpty = in.live.hasValue() && in.live.value().isEmpty() &&
                        in.concluded.hasValue() && in.concluded.value().isEmpty() &&
                        in.onThisDay.hasValue() && in.onThisDay.value().isEmpty() &&
                        in.classics.hasValue() && in.classics.value().isEmpty() &&
                        in.categories.hasValue() && in.categories.value().isEmpty();
  if (allFailed)
    b.body = FeedBody::error;
  else if (allSettled && allEmpty)
    b.body = FeedBody::empty;
  return b;
}

QList<QPair<QString, QList<data::EventItem>>> categorySections(const data::CategoryBlocks& blocks,
                                                               const QStringList& order) {
  QList<QPair<QString, QList<data::EventItem>>> out;
  for (const QString& key : order) {
    for (const auto& [cat, events] : blocks) {
      if (cat != key) continue;
      // Five events give the first three; a category with two gets no section.
      if (events.size() >= 3) out.append({key, events.mid(0, 3)});
      // Only the first block of a category counts, even when it was too short.
      break;
    }
  }
  return out;
}

}  // namespace feed
