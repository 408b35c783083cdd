/*
 * Paints a rounded box around one child and fades its fill and border when its state changes. Each
 * colour has a from and a to value, and t_ mixes them, so painting reads the mix and never the
 * state directly. setSelected and setCenter store the flag and call retarget, which starts a fade
 * from the colours now on screen; a theme change jumps to the new colours instead. A box that is
 * neither selected nor centred gets a thin or dashed line in its tone's text colour.
 */
#include "app/widgets/cz_tone_box.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/widgets/cz_draw.h"

namespace widgets {
namespace {

constexpr QRgb kToneGold = 0xFFC9A86A;
constexpr qreal kToneBorder = 2;
constexpr qreal kToneRadius = 12;

// Linear mix per channel, alpha included: t 0 gives a, t 1 gives b. From alpha 0 to alpha 1 at t
// 0.25 the result has alpha 0.25.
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
  // The border width is added to the insets in every state, so the child does not shift when the
  // border appears or goes.
  const QMarginsF m = insets + QMarginsF(kToneBorder, kToneBorder, kToneBorder, kToneBorder);
  box->setContentsMargins(m.toMargins());
  if (child_) box->addWidget(child_);
  // From and to start equal, so the first paint shows the final colours whatever t_ is.
  bgFrom_ = bgTo_ = targetBackground();
  borderFrom_ = borderTo_ = targetBorder();
  anim_.setStartValue(0.0);
  anim_.setEndValue(1.0);
  QObject::connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    t_ = v.toReal();
    update();
  });
}

QColor CzToneBox::targetBackground() const {
  const core::Ql q = ql();
  return dashed_ ? q.surface : q.dom(tone_).tint;
}

QColor CzToneBox::targetBorder() const {
  if (selected_) return QColor::fromRgba(kToneGold);
  if (center_) return ql().ink;
  // No border is gold with alpha 0, not plain transparent black: a fade to or from the selected
  // border then changes only the opacity and keeps its hue.
  QColor c = QColor::fromRgba(kToneGold);
  c.setAlpha(0);
  return c;
}

// The from colours must be read before the to colours are replaced, since background() and
// borderColor() mix both. That way a change in the middle of a fade goes on from the shown colour
// without a jump.
void CzToneBox::retarget() {
  bgFrom_ = background();
  borderFrom_ = borderColor();
  bgTo_ = targetBackground();
  borderTo_ = targetBorder();
  anim_.stop();
  const int ms = int(czMotion().count());
  // Without motion time the box goes straight to the end state, and one repaint shows it.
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

// The old from colours belong to the previous theme, so a running fade is dropped and both ends
// are taken from the new one.
void CzToneBox::themeChanged() {
  anim_.stop();
  bgFrom_ = bgTo_ = targetBackground();
  borderFrom_ = borderTo_ = targetBorder();
  t_ = 1;
  Themed::themeChanged();
}

QColor CzToneBox::background() const { return toneMix(bgFrom_, bgTo_, t_); }
QColor CzToneBox::borderColor() const { return toneMix(borderFrom_, borderTo_, t_); }

CzToneBox::Overlay CzToneBox::overlay() const {
  if (selected_ || center_) return Overlay::none;
  return dashed_ ? Overlay::dashed : Overlay::solid;
}

QColor CzToneBox::overlayColor() const {
  QColor c = ql().dom(tone_).text;
  if (dashed_) c.setAlphaF(0.34f);
  return c;
}

void CzToneBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect());
  QPainterPath outer;
  outer.addRoundedRect(r, kToneRadius, kToneRadius);
  p.fillPath(outer, background());
  const QColor border = borderColor();
  if (border.alpha() > 0) {
    p.setPen(QPen(border, kToneBorder));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the path moves in by half the 2-pixel border, and the
    // radius shrinks from 12 to 11 to keep the outer edge on the fill's corner.
    p.drawRoundedRect(r.adjusted(kToneBorder / 2, kToneBorder / 2, -kToneBorder / 2, -kToneBorder / 2),
                      kToneRadius - kToneBorder / 2, kToneRadius - kToneBorder / 2);
  }
  // The foreground line sits over the content's edge, like a decoration drawn on top.
  switch (overlay()) {
    case Overlay::none: break;
    case Overlay::dashed: paintDashedBorder(p, r, overlayColor()); break;
    case Overlay::solid:
      p.setPen(QPen(overlayColor(), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kToneRadius, kToneRadius);
      break;
  }
}

}  // namespace widgets
