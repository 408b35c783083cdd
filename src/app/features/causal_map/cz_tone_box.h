#pragma once
// A box in the tint of a domain (the map's cards). Its 2-px border
// is always reserved, so selecting a box does not move its content; colour and border
// changes animate over czMotion().
#include <QMarginsF>
#include <QVariantAnimation>

class QPainter;

#include "app/features/causal_map/causal_map_style.h"
#include "app/widgets/themed.h"

namespace causalmap {

class CzToneBox : public widgets::Themed<QWidget> {
 public:
  enum class Overlay { none, dashed, solid };

  CzToneBox(QString tone, bool dashed, bool selected, bool center, QMarginsF insets, QWidget* child,
            QWidget* parent = nullptr);

  void setSelected(bool selected);
  void setCenter(bool center);
  bool isSelected() const { return selected_; }
  QWidget* child() const { return child_; }

  // What is drawn now (after any animation has run).
  QColor background() const;
  QColor borderColor() const;
  Overlay overlay() const;
  QColor overlayColor() const;

  // The settled look of a box in `r` (cards that paint everything themselves use it).
  static void paintLook(QPainter& p, const QRectF& r, const core::Ql& ql, const QString& tone,
                        bool dashed, bool selected, bool center);
  static constexpr qreal kBorder = metrics::kToneBoxBorderWidth;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;

 private:
  QColor targetBackground() const;
  QColor targetBorder() const;
  void retarget();
  static void paintBox(QPainter& p, const QRectF& r, const QColor& background, const QColor& border,
                       Overlay overlay, const QColor& overlayColor);
  static QColor backgroundOf(const core::Ql& ql, const QString& tone, bool dashed);
  static QColor borderOf(const core::Ql& ql, bool selected, bool center);
  static Overlay overlayOf(bool dashed, bool selected, bool center);
  static QColor overlayColorOf(const core::Ql& ql, const QString& tone, bool dashed);

  QString tone_;
  bool dashed_, selected_, center_;
  QWidget* child_;
  QColor bgFrom_, bgTo_, borderFrom_, borderTo_;
  qreal t_ = 1;
  QVariantAnimation anim_;
};

}  // namespace causalmap
