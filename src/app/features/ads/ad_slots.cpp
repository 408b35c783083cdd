#include "app/features/ads/ad_slots.h"

#include <QHashFunctions>

namespace ads {

size_t qHash(const AdsState& s, size_t seed) {
  return ::qHashMulti(seed, s.showAds, s.privacyOptions);
}

AdsState AdsController::build(state::Ref&) { return AdsState{}; }
QCoro::Task<void> AdsController::refresh() { co_return; }
QCoro::Task<void> AdsController::showPrivacyOptions() { co_return; }

AdSlotBase::AdSlotBase(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setFixedHeight(0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(QString());
  // Without a provider container (some tests) there is nothing to follow.
  if (state::Container::hasDefault()) {
    showAds_ = state::Container::defaultContainer().listen(
        adsProvider, [this](const AdsState&) { synchronise(); });
  }
  synchronise();
}

AdSlotBase::~AdSlotBase() { clear(); }

void AdSlotBase::synchronise() {
  if (!state::Container::hasDefault()) return;
  if (!state::Container::defaultContainer().read(adsProvider).showAds) return;
  // No ads service in this build: nothing to load.
}

void AdSlotBase::clear() {
  ++generation_;
  loaded_ = false;
}

AdBanner::AdBanner(bool atBottom, QWidget* parent) : AdSlotBase(parent), atBottom_(atBottom) {
  setObjectName(QStringLiteral("ad-banner"));
}

NativeAdSlot::NativeAdSlot(QMargins padding, const QString& key, QWidget* parent)
    : AdSlotBase(parent), padding_(padding) {
  if (!key.isEmpty()) setObjectName(key);
}

bool adSlotAfter(int n) { return n == 4 || (n > 4 && (n - 4) % 10 == 0); }

QList<QWidget*> withNativeAds(const QList<QWidget*>& items, std::optional<QMargins> padding,
                              const QList<bool>* quiet) {
  const QMargins pad = padding.value_or(QMargins(0, 0, 0, 10));
  auto quietAt = [quiet](qsizetype i) { return quiet && i < quiet->size() && (*quiet)[i]; };
  QList<QWidget*> out;
  out.reserve(items.size() + items.size() / 10 + 1);
  for (qsizetype i = 0; i < items.size(); ++i) {
    out.append(items[i]);
    const int n = int(i) + 1;
    if (!adSlotAfter(n) || quietAt(i) || quietAt(i + 1)) continue;
    out.append(new NativeAdSlot(pad, QStringLiteral("native-ad-%1").arg(n)));
  }
  return out;
}

}  // namespace ads
