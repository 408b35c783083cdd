#pragma once
// The tour or the latest news again, from the settings ("/settings/tour",
// "/settings/whats-new"): skip and the last card return to the settings page.
#include <QPointer>

#include "platform/state/state.h"

namespace router {
struct RouteState;
}

namespace whatsnew {

class WhatsNewLatestScreen : public state::ConsumerWidget {
 public:
  enum class Shown { none, loading, error, empty, cards };

  explicit WhatsNewLatestScreen(bool tour, QWidget* parent = nullptr,
                                state::Container* container = nullptr);
  bool tour() const { return tour_; }
  Shown shown() const { return shown_; }

 protected:
  void rebuild() override;

 private:
  void show(Shown kind, QWidget* content);
  QString title() const;

  bool tour_;
  Shown shown_ = Shown::none;
  QPointer<QWidget> content_;
};

QWidget* buildSettingsWhatsNewScreen(state::Container& container, const router::RouteState& state);
QWidget* buildSettingsTourScreen(state::Container& container, const router::RouteState& state);

}  // namespace whatsnew
