#pragma once
// The page of a section whose screen is not built yet: the section's name, centred.
#include <QWidget>

namespace shell {

class PlaceholderPage : public QWidget {
  Q_OBJECT
 public:
  explicit PlaceholderPage(int branch, QWidget* parent = nullptr);
  int branch() const { return branch_; }
  QString title() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int branch_;
};

}  // namespace shell
