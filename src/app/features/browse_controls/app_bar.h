#pragma once
// The top bar of a full screen: a back button when there is a page to go back to, and an
// optional title.
#include <QWidget>
#include <functional>

namespace browse {

class AppBar : public QWidget {
 public:
  // `onBack` empty: no back button.
  AppBar(QString title, std::function<void()> onBack, QWidget* parent = nullptr);
  QString title() const { return title_; }
  QSize sizeHint() const override { return {320, 52}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString title_;
  QWidget* back_ = nullptr;
};

// A back action that pops the router; none without a router. The bar shows it only while
// the router can pop.
std::function<void()> backAction();

}  // namespace browse
