/*
 * Paints a whole sign-in button by hand from its SocialLook: box, press or focus tint, mark or
 * spinner, then label. Changes to the look or the running state only store values and ask for a
 * repaint, and paintEvent() reads them afresh. A timer turns the spinner by advancing angle_.
 */
#include "app/features/auth/social_button.h"

#include <QPainter>

#include "app/features/auth/auth_style.h"
#include "app/widgets/icon.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/reduced_motion.h"

namespace auth {
using namespace metrics;

SocialButton::SocialButton(const QString& name, SocialLook look, std::function<void()> onTap,
                           QWidget* parent)
    : Themed(ui::TapTarget::Feedback::ring, parent), look_(std::move(look)) {
  setObjectName(name);
  ui::setAccessibleRole(this, QAccessible::Button);
  setAccessibleName(look_.label);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // running_ is read at tap time, so one handler serves both states and an empty onTap does
  // nothing.
  setOnTap([this, onTap = std::move(onTap)] {
    if (!running_ && onTap) onTap();
  });
  spin_.setInterval(16);
  connect(&spin_, &QTimer::timeout, this, [this] {
    // 8 degrees every 16 ms makes 45 steps, or about 0.72 seconds, for a full turn.
    angle_ = (angle_ + 8) % 360;
    update();
  });
}

void SocialButton::setLook(SocialLook look) {
  look_ = std::move(look);
  setAccessibleName(look_.label);
  update();
}

void SocialButton::setRunning(bool running) {
  // A repeated call must not restart the timer or repaint.
  if (running_ == running) return;
  running_ = running;
  setProperty("running", running);
  // With reduced motion the timer stays off, but running_ still makes paintEvent() draw the arc,
  // standing still.
  if (running && !ui::reducedMotion()) {
    spin_.start();
  } else {
    spin_.stop();
  }
  update();
}

void SocialButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inward, because a pen straddles its path and the outer half of the border would
  // otherwise be cut off.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(look_.border ? QPen(*look_.border, kSocialButtonBorderWidth) : QPen(Qt::NoPen));
  p.setBrush(look_.background);
  p.drawRoundedRect(box, kSocialButtonCornerRadius, kSocialButtonCornerRadius);
  if (isPressed() || hasFocus()) {
    // A tenth of the text colour, so the tint shows on light and dark backgrounds alike.
    QColor ink = look_.text;
    ink.setAlphaF(0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(box, kSocialButtonCornerRadius, kSocialButtonCornerRadius);
  }

  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The painter does not mirror by itself, so the start edge is worked out here for right-to-left
  // layouts.
  const qreal markX = rtl ? width() - kSocialMarkInset - kSocialMarkSize : kSocialMarkInset;
  const QRectF mark(markX, (height() - kSocialMarkSize) / 2, kSocialMarkSize, kSocialMarkSize);
  if (running_) {
    const QRectF ring = QRectF(mark.center() - QPointF(kSocialSpinnerSize, kSocialSpinnerSize) / 2,
                               QSizeF(kSocialSpinnerSize, kSocialSpinnerSize))
                            .adjusted(kSocialSpinnerInset, kSocialSpinnerInset,
                                      -kSocialSpinnerInset, -kSocialSpinnerInset);
    p.setPen(QPen(look_.text, kSocialSpinnerWidth, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise when positive. The negated start
    // turns the three-quarter ring clockwise: at angle_ 8 it starts at -128.
    p.drawArc(ring, -angle_ * 16, 270 * 16);
  } else {
    paintMark(p, mark);
  }

  // The spans are set on each paint, which is why setLook() needs no layout work of its own.
  text_.setSpans(
      {{look_.label,
        ui::TextStyle{.pixelSize = kSocialLabelSize, .weight = 700, .color = look_.text}}});
  text_.setOptions(
      {.maxLines = 1, .overflow = widgets::Overflow::scaleDown, .align = Qt::AlignHCenter});
  // The minimum keeps the layout width usable when the button is narrower than its two insets.
  const qreal room = std::max<qreal>(kSocialLabelMinWidth, width() - 2 * kSocialLabelInset);
  const QSizeF size = text_.layout(room, layoutDirection());
  text_.paint(p, QPointF(kSocialLabelInset, (height() - size.height()) / 2));
}

// Lettered marks, or drawings from assets/icons.
void SocialButton::paintMark(QPainter& p, const QRectF& b) const {
  p.save();
  const QPointF c = b.center();
  auto letter = [&](const QString& t, int px, int weight, const QColor& color) {
    widgets::TextLayout glyph(
        {{t, ui::TextStyle{.pixelSize = qreal(px), .weight = weight, .color = color}}},
        {.maxLines = 1});
    // Twice the mark's width gives the letter room; the measured size then centres it on the mark.
    const QSizeF s = glyph.layout(b.width() * 2);
    glyph.paint(p, QPointF(c.x() - s.width() / 2, c.y() - s.height() / 2));
  };
  switch (look_.mark) {
    case SocialMark::google:
      // This letter keeps its own blue, while the other marks follow the look's text colour.
      letter(QStringLiteral("G"), kGoogleLetterSize, 800, QColor::fromRgba(0xFF4285F4));
      break;
    case SocialMark::naver:
      letter(QStringLiteral("N"), kNaverLetterSize, 900, look_.text);
      break;
    case SocialMark::kakao:
      widgets::paintIcon(p, b, QStringLiteral("bubble"), {look_.text});
      break;
    case SocialMark::email:
      widgets::paintIcon(p, b, QStringLiteral("mail"), {look_.text});
      break;
  }
  p.restore();
}

}  // namespace auth
