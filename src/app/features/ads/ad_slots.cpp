/*
 * Places zero-height slots among a page's items and ties each slot to the ads state of its
 * container. The state is built from its defaults, with ads off, and the controller's tasks finish
 * without changing it.
 */
#include "app/features/ads/ad_slots.h"

#include <QHashFunctions>

namespace ads {

size_t qHash(const AdsState& s, size_t seed) {
  // Covers the same two fields as the defaulted equality, so equal states hash alike.
  return ::qHashMulti(seed, s.showAds, s.privacyOptions);
}

AdsState AdsController::build(state::Ref&) { return AdsState{}; }
QCoro::Task<void> AdsController::refresh() { co_return; }
QCoro::Task<void> AdsController::showPrivacyOptions() { co_return; }

AdSlotBase::AdSlotBase(state::Container& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  // The width hint is ignored and the height is fixed at 0, so a slot never widens or lengthens
  // its layout.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setFixedHeight(0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(QString());
  showAds_ = container_.listen(adsProvider, [this](const AdsState&) { synchronise(); });
  // Called directly as well, so the state at creation is handled without waiting for a change.
  synchronise();
}

AdSlotBase::~AdSlotBase() { clear(); }

void AdSlotBase::synchronise() {
  if (!container_.read(adsProvider).showAds) return;
  // No ads service in this build: nothing to load.
}

void AdSlotBase::clear() {
  ++generation_;
  loaded_ = false;
}

AdBanner::AdBanner(state::Container& container, bool atBottom, QWidget* parent)
    : AdSlotBase(container, parent), atBottom_(atBottom) {
  setObjectName(QStringLiteral("ad-banner"));
}

NativeAdSlot::NativeAdSlot(state::Container& container, QMargins padding, const QString& key,
                           QWidget* parent)
    : AdSlotBase(container, parent), padding_(padding) {
  if (!key.isEmpty()) setObjectName(key);
}

// For 14, (14 - 4) % 10 is 0, so a slot follows. The n > 4 test keeps out negatives such as -6,
// where the remainder is also 0.
bool adSlotAfter(int n) { return n == 4 || (n > 4 && (n - 4) % 10 == 0); }

QList<QWidget*> withNativeAds(state::Container& container, const QList<QWidget*>& items,
                              std::optional<QMargins> padding, const QList<bool>* quiet) {
  const QMargins pad = padding.value_or(QMargins(0, 0, 0, metrics::kNativeSlotPaddingBottom));
  auto quietAt = [quiet](qsizetype i) { return quiet && i < quiet->size() && (*quiet)[i]; };
  QList<QWidget*> out;
  // Enough for the most slots possible: 24 items give at most 3, and 24 / 10 + 1 is 3.
  out.reserve(items.size() + items.size() / 10 + 1);
  for (qsizetype i = 0; i < items.size(); ++i) {
    out.append(items[i]);
    const int n = int(i) + 1;
    // Index i is the item before the slot and i + 1 the one after it, so either can suppress it.
    // After the last item only the former counts.
    if (!adSlotAfter(n) || quietAt(i) || quietAt(i + 1)) continue;
    // The number counts items, not slots, so a suppressed slot does not rename later ones.
    out.append(new NativeAdSlot(container, pad, QStringLiteral("native-ad-%1").arg(n)));
  }
  return out;
}

}  // namespace ads
