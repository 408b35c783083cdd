#include "app/features/auth/social_button.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/accessibility.h"
#include "platform/ui/reduced_motion.h"

namespace auth {
namespace {
constexpr int kMarkInset = 18;   // the mark's distance from the start edge
constexpr int kLabelInset = 52;  // the label stays between these margins
constexpr qreal kRadius = 8;
}  // namespace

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
  setOnTap([this, onTap = std::move(onTap)] {
    if (!running_ && onTap) onTap();
  });
  spin_.setInterval(16);
  connect(&spin_, &QTimer::timeout, this, [this] {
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
  if (running_ == running) return;
  running_ = running;
  setProperty("running", running);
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
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(look_.border ? QPen(*look_.border, 1) : QPen(Qt::NoPen));
  p.setBrush(look_.background);
  p.drawRoundedRect(box, kRadius, kRadius);
  if (isPressed() || hasFocus()) {
    QColor ink = look_.text;
    ink.setAlphaF(0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(box, kRadius, kRadius);
  }

  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const qreal markSize = 22;
  const qreal markX = rtl ? width() - kMarkInset - markSize : kMarkInset;
  const QRectF mark(markX, (height() - markSize) / 2, markSize, markSize);
  if (running_) {
    const QRectF ring =
        QRectF(mark.center() - QPointF(10, 10), QSizeF(20, 20)).adjusted(1, 1, -1, -1);
    p.setPen(QPen(look_.text, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, -angle_ * 16, 270 * 16);
  } else {
    paintMark(p, mark);
  }

  text_.setSpans(
      {{look_.label, ui::TextStyle{.pixelSize = 16, .weight = 700, .color = look_.text}}});
  text_.setOptions(
      {.maxLines = 1, .overflow = widgets::Overflow::scaleDown, .align = Qt::AlignHCenter});
  const qreal room = std::max<qreal>(10, width() - 2 * kLabelInset);
  const QSizeF size = text_.layout(room, layoutDirection());
  text_.paint(p, QPointF(kLabelInset, (height() - size.height()) / 2));
}

// Drawn marks, so no icon font or logo file is needed.
void SocialButton::paintMark(QPainter& p, const QRectF& b) const {
  p.save();
  const QPointF c = b.center();
  auto letter = [&](const QString& t, int px, int weight, const QColor& color) {
    widgets::TextLayout glyph(
        {{t, ui::TextStyle{.pixelSize = qreal(px), .weight = weight, .color = color}}},
        {.maxLines = 1});
    const QSizeF s = glyph.layout(b.width() * 2);
    glyph.paint(p, QPointF(c.x() - s.width() / 2, c.y() - s.height() / 2));
  };
  switch (look_.mark) {
    case SocialMark::google:
      letter(QStringLiteral("G"), 20, 800, QColor::fromRgba(0xFF4285F4));
      break;
    case SocialMark::naver:
      letter(QStringLiteral("N"), 18, 900, look_.text);
      break;
    case SocialMark::kakao: {
      // A rounded speech bubble with a small tail at its lower start side.
      QPainterPath bubble;
      const QRectF body(b.left() + 1, b.top() + 2, b.width() - 2, b.height() - 7);
      bubble.addEllipse(body);
      QPainterPath tail;
      tail.moveTo(body.left() + body.width() * 0.3, body.bottom() - 3);
      tail.lineTo(body.left() + body.width() * 0.22, b.bottom() - 1);
      tail.lineTo(body.left() + body.width() * 0.48, body.bottom() - 1);
      tail.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(look_.text);
      p.drawPath(bubble.united(tail));
      break;
    }
    case SocialMark::email: {
      const QRectF env(b.left() + 1.5, b.top() + 4.5, b.width() - 3, b.height() - 9);
      p.setPen(QPen(look_.text, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(env, 2.5, 2.5);
      QPainterPath flap;
      flap.moveTo(env.left() + 1.5, env.top() + 2);
      flap.lineTo(env.center().x(), env.center().y() + 1);
      flap.lineTo(env.right() - 1.5, env.top() + 2);
      p.drawPath(flap);
      break;
    }
  }
  p.restore();
}

}  // namespace auth
