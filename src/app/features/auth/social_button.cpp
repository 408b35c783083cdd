#include "app/features/auth/social_button.h"

#include <QPainter>

#include "app/widgets/icon.h"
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

// Lettered marks, or drawings from assets/icons.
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
