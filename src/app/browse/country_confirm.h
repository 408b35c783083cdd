#pragma once
// Asks once per device whether the country found on the device is the reader's. Draws
// nothing; placed at the top of the home screen and the live feed.
#include <QCoro/QCoroTask>
#include <QWidget>

namespace state {
class Container;
}

namespace browse {

inline constexpr char kPrefCountryAsked[] = "country_asked";

class CountryConfirm : public QWidget {
 public:
  explicit CountryConfirm(state::Container& container, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {0, 0}; }
  bool scheduled() const { return scheduled_; }

  // The dialog's answers.
  static constexpr int kAnswerOther = 1;
  static constexpr int kAnswerYes = 2;

 private:
  QCoro::Task<void> ask();
  state::Container& container() const { return container_; }

  state::Container& container_;
  bool scheduled_ = false;
};

}  // namespace browse
