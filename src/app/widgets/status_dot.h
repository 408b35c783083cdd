#pragma once
// The 7 x 7 mark of an event's status: a muted square (concluded), a hollow muted ring
// (dormant), a filled ink circle (ongoing and anything else).
#include "app/widgets/themed.h"

namespace widgets {

class StatusDot : public Themed<QWidget> {
 public:
  enum class Shape { square, ring, disc };
  struct Mark {
    Shape shape;
    QColor color;
  };
  static constexpr int kSize = 7;

  explicit StatusDot(QString status, QWidget* parent = nullptr);
  static Mark markOf(const QString& status, const core::Ql& ql);
  Mark mark() const { return markOf(status_, ql()); }
  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString status_;
};

}  // namespace widgets
