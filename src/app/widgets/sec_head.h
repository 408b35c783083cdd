#pragma once
// A section heading: the title (and a meta note) as one wrapping heading, an optional
// trailing view at most 45 % of the window wide, and an optional heavy rule above.
#include <QPointer>
#include <optional>

#include "app/widgets/themed.h"

namespace widgets {

class StyledText;

class SecHead : public Themed<QWidget> {
 public:
  SecHead(QString title, std::optional<QString> note = std::nullopt, QWidget* trailing = nullptr,
          bool rule = true, QWidget* parent = nullptr);
  StyledText* heading() const { return heading_; }
  // Shows another title or note in this same heading (a count that changed).
  void setHeading(QString title, std::optional<QString> note = std::nullopt);
  QWidget* trailing() const { return trailing_; }
  // The widest the trailing view may be: 45 % of the window's width.
  int trailingLimit() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void applyLimit();

  StyledText* heading_;
  QWidget* trailing_;
  bool rule_;
  QPointer<QWidget> watchedWindow_;
};

}  // namespace widgets
