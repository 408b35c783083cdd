#pragma once
// An outlined store button in ink: a small drawn device icon and the label, centred.
#include "app/features/about/store_links.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace about {

class StoreButton : public widgets::Themed<ui::TapTarget> {
 public:
  static constexpr int kMinHeight = 58;

  explicit StoreButton(StoreEntry entry, QWidget* parent = nullptr);
  const StoreEntry& entry() const { return entry_; }
  QSize sizeHint() const override { return {160, kMinHeight}; }
  QSize minimumSizeHint() const override { return {90, kMinHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  StoreEntry entry_;
  widgets::TextLayout label_;
};

}  // namespace about
