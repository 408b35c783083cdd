#pragma once
// The about section: the application, where to get it, what it stands for, and links to
// the settings and to the sibling service. A view for its links' sake: it watches nothing.
#include <QList>
#include <QWidget>

#include "app/features/about/about_style.h"
#include "platform/state/consumer.h"

class QGridLayout;
class QVBoxLayout;

namespace router {
struct RouteState;
}
namespace widgets {
class StyledText;
}

namespace about {

class StoreButton;

class AboutScreen : public state::ConsumerWidget {
 public:
  static constexpr int kWideFrom = 700;

  explicit AboutScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  bool isWide() const { return wide_; }
  QList<StoreButton*> storeButtons() const { return buttons_; }
  // Grid position (row, column) of a store button.
  std::pair<int, int> cellOf(const StoreButton* button) const;
  qreal headingSize() const {
    return wide_ ? metrics::kHeadingSizeWide : metrics::kHeadingSizeNarrow;
  }

 protected:
  void rebuild() override {}
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void fit();
  void setWide(bool wide);
  void placeButtons();

  bool wide_ = false;
  QList<StoreButton*> buttons_;
  QWidget* grid_ = nullptr;
  QGridLayout* gridLayout_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  widgets::StyledText* heading_ = nullptr;
  widgets::StyledText* lead_ = nullptr;
};

QWidget* buildAboutScreen(state::Container& container, const router::RouteState& state);

}  // namespace about
