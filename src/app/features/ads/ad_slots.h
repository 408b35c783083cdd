#pragma once
// Where advertising would go. This build connects no ads service: the state never allows
// ads, and every slot takes no space and shows nothing, so callers lay out as they would
// with ads.
#include <QCoro/QCoroTask>
#include <QList>
#include <QMargins>
#include <QWidget>
#include <optional>

#include "app/features/ads/ads_style.h"
#include "platform/state/state.h"

namespace ads {

struct AdsState {
  bool showAds = false;
  bool privacyOptions = false;
  friend bool operator==(const AdsState&, const AdsState&) = default;
};

size_t qHash(const AdsState& s, size_t seed = 0);

class AdsController : public state::Notifier<AdsState> {
 public:
  AdsState build(state::Ref& ref) override;
  QCoro::Task<void> refresh();
  QCoro::Task<void> showPrivacyOptions();
};

inline const auto adsProvider = state::notifierProvider<AdsController>();

// The state both slot kinds keep: the ad shown (none here), whether it loaded, and a count
// of clears so that a late load for a cleared slot can be told apart. A slot follows the ads
// state of the container it is given (its page's).
class AdSlotBase : public QWidget {
 public:
  explicit AdSlotBase(state::Container& container, QWidget* parent = nullptr);
  ~AdSlotBase() override;

  bool loaded() const { return loaded_; }
  int generation() const { return generation_; }
  QSize sizeHint() const override { return {0, 0}; }
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void synchronise();
  void clear();

 private:
  state::Container& container_;
  state::Subscription showAds_;
  bool loaded_ = false;
  int generation_ = 0;
};

class AdBanner : public AdSlotBase {
 public:
  AdBanner(state::Container& container, bool atBottom, QWidget* parent = nullptr);
  bool atBottom() const { return atBottom_; }

 private:
  bool atBottom_;
};

class NativeAdSlot : public AdSlotBase {
 public:
  // Without a key the object name stays empty.
  explicit NativeAdSlot(state::Container& container,
                        QMargins padding = QMargins(0, 0, 0, metrics::kNativeSlotPaddingBottom),
                        const QString& key = {}, QWidget* parent = nullptr);
  QMargins padding() const { return padding_; }

 private:
  QMargins padding_;
};

// The items with a NativeAdSlot after the 4th, 14th, 24th ... item, keyed "native-ad-<n>",
// except next to an item marked quiet (positions past the end of `quiet` are not quiet).
QList<QWidget*> withNativeAds(state::Container& container, const QList<QWidget*>& items,
                              std::optional<QMargins> padding = std::nullopt,
                              const QList<bool>* quiet = nullptr);
// Whether a slot follows item n (from 1), before the quiet rule.
bool adSlotAfter(int n);

}  // namespace ads
