/*
 * Paints a rounded box in three steps: the fill, a 2-pixel border when it has any opacity, and a
 * thin solid or dashed line on top when the box is neither selected nor the centre. The colours
 * shown are a mix of a from and a to colour at t_. setSelected and setCenter change a flag and
 * call retarget, which starts the mix anew from what is on screen, while a theme change jumps
 * straight to the end. paintLook draws the same settled look without a box widget, through the
 * same colour rules and paintBox.
 */
#include "app/features/causal_map/cz_tone_box.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/features/causal_map/causal_map_style.h"
#include "app/widgets/cz_draw.h"

namespace causalmap {

using namespace metrics;

namespace {

constexpr QRgb kToneGold = 0xFFC9A86A;

// Mixes each channel on its own, alpha included: from alpha 0 to alpha 1 at t = 0.5 gives 0.5,
// which is how the border fades in.
QColor toneMix(const QColor& a, const QColor& b, qreal t) {
  const auto ch = [t](float x, float y) { return x + (y - x) * float(t); };
  return QColor::fromRgbF(ch(a.redF(), b.redF()), ch(a.greenF(), b.greenF()),
                          ch(a.blueF(), b.blueF()), ch(a.alphaF(), b.alphaF()));
}

}  // namespace

CzToneBox::CzToneBox(QString tone, bool dashed, bool selected, bool center, QMarginsF insets,
                     QWidget* child, QWidget* parent)
    : Themed(parent),
      tone_(std::move(tone)),
      dashed_(dashed),
      selected_(selected),
      center_(center),
      child_(child) {
  auto* box = new QVBoxLayout(this);
  // The border's width is added to the insets whatever the state, so an inset of 10 becomes a
  // margin of 12.
  const QMarginsF m = insets + QMarginsF(kToneBoxBorderWidth, kToneBoxBorderWidth,
                                         kToneBoxBorderWidth, kToneBoxBorderWidth);
  box->setContentsMargins(m.toMargins());
  if (child_) box->addWidget(child_);
  // Both ends start equal, so the first paint shows the settled colours without an animation.
  bgFrom_ = bgTo_ = targetBackground();
  borderFrom_ = borderTo_ = targetBorder();
  anim_.setStartValue(0.0);
  anim_.setEndValue(1.0);
  QObject::connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    t_ = v.toReal();
    update();
  });
}

QColor CzToneBox::backgroundOf(const core::Ql& q, const QString& tone, bool dashed) {
  return dashed ? q.surface : q.dom(tone).tint;
}

// Selected wins over centre. The plain state is gold at alpha 0 and not plain transparent black,
// so a fade to or from the selected border keeps its hue.
QColor CzToneBox::borderOf(const core::Ql& q, bool selected, bool center) {
  if (selected) return QColor::fromRgba(kToneGold);
  if (center) return q.ink;
  QColor c = QColor::fromRgba(kToneGold);
  c.setAlpha(0);
  return c;
}

// A selected or centre box already has its thick border, so the thin line is dropped. This
// switches at once; only the fill and the border are animated.
CzToneBox::Overlay CzToneBox::overlayOf(bool dashed, bool selected, bool center) {
  if (selected || center) return Overlay::none;
  return dashed ? Overlay::dashed : Overlay::solid;
}

QColor CzToneBox::overlayColorOf(const core::Ql& q, const QString& tone, bool dashed) {
  QColor c = q.dom(tone).text;
  if (dashed) c.setAlphaF(0.34f);
  return c;
}

QColor CzToneBox::targetBackground() const { return backgroundOf(ql(), tone_, dashed_); }
QColor CzToneBox::targetBorder() const { return borderOf(ql(), selected_, center_); }

// The from colours have to be read first, while t_ and the old ends still describe what is on
// screen. Stopped halfway, a new change then goes on from the halfway colour instead of jumping.
void CzToneBox::retarget() {
  bgFrom_ = background();
  borderFrom_ = borderColor();
  bgTo_ = targetBackground();
  borderTo_ = targetBorder();
  anim_.stop();
  const int ms = int(widgets::czMotion().count());
  // With no motion time the box goes straight to its new colours.
  if (ms <= 0) {
    t_ = 1;
    update();
    return;
  }
  t_ = 0;
  anim_.setDuration(ms);
  anim_.start();
}

void CzToneBox::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  retarget();
}

void CzToneBox::setCenter(bool center) {
  if (center == center_) return;
  center_ = center;
  retarget();
}

void CzToneBox::themeChanged() {
  // A running animation still mixes colours of the old theme, so it is stopped and both ends are
  // taken from the new one.
  anim_.stop();
  bgFrom_ = bgTo_ = targetBackground();
  borderFrom_ = borderTo_ = targetBorder();
  t_ = 1;
  Themed::themeChanged();
}

QColor CzToneBox::background() const { return toneMix(bgFrom_, bgTo_, t_); }
QColor CzToneBox::borderColor() const { return toneMix(borderFrom_, borderTo_, t_); }

CzToneBox::Overlay CzToneBox::overlay() const { return overlayOf(dashed_, selected_, center_); }

QColor CzToneBox::overlayColor() const { return overlayColorOf(ql(), tone_, dashed_); }

void CzToneBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBox(p, QRectF(rect()), background(), borderColor(), overlay(), overlayColor());
}

void CzToneBox::paintLook(QPainter& p, const QRectF& r, const core::Ql& ql, const QString& tone,
                          bool dashed, bool selected, bool center) {
  paintBox(p, r, backgroundOf(ql, tone, dashed), borderOf(ql, selected, center),
           overlayOf(dashed, selected, center), overlayColorOf(ql, tone, dashed));
}

void CzToneBox::paintBox(QPainter& p, const QRectF& r, const QColor& background,
                         const QColor& border, Overlay overlay, const QColor& overlayColor) {
  QPainterPath outer;
  outer.addRoundedRect(r, kToneBoxCornerRadius, kToneBoxCornerRadius);
  p.fillPath(outer, background);
  if (border.alpha() > 0) {
    p.setPen(QPen(border, kToneBoxBorderWidth));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the border: 1 pixel, with the
    // radius going from 12 to 11. The 2-pixel stroke then stays inside r.
    p.drawRoundedRect(r.adjusted(kToneBoxBorderWidth / 2, kToneBoxBorderWidth / 2,
                                 -kToneBoxBorderWidth / 2, -kToneBoxBorderWidth / 2),
                      kToneBoxCornerRadius - kToneBoxBorderWidth / 2,
                      kToneBoxCornerRadius - kToneBoxBorderWidth / 2);
  }
  // The foreground line sits over the content's edge, like a decoration drawn on top.
  switch (overlay) {
    case Overlay::none:
      break;
    case Overlay::dashed:
      widgets::paintDashedBorder(p, r, overlayColor);
      break;
    case Overlay::solid:
      p.setPen(QPen(overlayColor, kToneBoxOverlayWidth));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kToneBoxCornerRadius,
                        kToneBoxCornerRadius);
      break;
  }
}

}  // namespace causalmap
