#pragma once
// The page of a section, or of a settings page, whose screen is not built yet: its name,
// centred. A settings page is pushed, so it also has the bar with the way back.
#include <QString>
#include <QWidget>

namespace shell {

class PlaceholderPage : public QWidget {
  Q_OBJECT
 public:
  explicit PlaceholderPage(int branch, QWidget* parent = nullptr);
  // A settings page by its route ("/settings/country", ...).
  explicit PlaceholderPage(const QString& route, QWidget* parent = nullptr);
  int branch() const { return branch_; }
  QString title() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int branch_ = -1;
  QString route_;
};

}  // namespace shell
