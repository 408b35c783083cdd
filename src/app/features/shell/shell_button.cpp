/*
 * Measures and paints one menu entry as a centred run of icon, label, badge and arrow. The setters
 * store state and request a new layout or repaint; contentWidth turns that state into a width that
 * serves both sizeHint and painting. One scale factor shrinks fonts, icons, gaps and side padding
 * together, while the row height stays as set.
 */
#include "app/features/shell/shell_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include "app/core/theme.h"
#include "app/features/shell/shell_icon.h"
#include "app/features/shell/shell_style.h"

namespace shell {
using namespace metrics;

QFont shellFont(qreal pixelSize, int weight) {
  QFont font(QString::fromLatin1(core::kFontFamily));
  // Qt requires a pixel size above zero, hence the floor of 1. Sizes become whole pixels: 14.5 at
  // scale 0.8 is 11.6, so 12.
  font.setPixelSize(qMax(1, qRound(pixelSize)));
  font.setWeight(QFont::Weight(weight));
  return font;
}

ShellButton::ShellButton(QWidget* parent) : TapTarget(parent) {
  setOverlayRadius(kButtonCornerRadius);
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
          qOverload<>(&QWidget::update));
}

void ShellButton::setIcon(std::optional<ShellIcon> icon) {
  icon_ = icon;
  updateGeometry();
  update();
}

void ShellButton::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  setAccessibleName(text);
  updateGeometry();
  update();
}

void ShellButton::setBadge(int badge) {
  // Negative counts become 0, which means no badge. The full count is kept and capped only for
  // display: 120 shows as "99".
  badge_ = qMax(0, badge);
  updateGeometry();
  update();
}

QString ShellButton::badgeShown() const { return badge_ > 0 ? badgeText(badge_) : QString(); }

void ShellButton::setWeight(int weight) {
  weight_ = weight;
  updateGeometry();
  update();
}

void ShellButton::setTone(Tone tone) {
  tone_ = tone;
  update();
}

void ShellButton::setUnderlined(bool on) {
  underlined_ = on;
  update();
}

void ShellButton::setDropDown(bool on) {
  dropDown_ = on;
  updateGeometry();
}

void ShellButton::setFixedRowHeight(int height) {
  rowHeight_ = height;
  updateGeometry();
}

void ShellButton::setScale(qreal scale) {
  // An unchanged scale returns early, so it triggers no further layout pass.
  if (qFuzzyCompare(scale_, scale)) return;
  scale_ = scale;
  updateGeometry();
  update();
}

// Must add up the same parts, fonts and gaps that paintEvent places, or the run drifts off centre.
// The gap counts only between an icon and a label; the badge brings its own leading space. An icon
// alone at scale 1 is 18 wide, and sizeHint makes that 38.
qreal ShellButton::contentWidth() const {
  qreal w = 0;
  if (icon_) w += kButtonIconSize * scale_;
  if (!text_.isEmpty()) {
    if (icon_) w += kButtonGap * scale_;
    w += QFontMetricsF(shellFont(kButtonTextSize * scale_, weight_)).horizontalAdvance(text_);
  }
  if (badge_ > 0) {
    w += QFontMetricsF(shellFont(kButtonTextSize * scale_, 800))
             .horizontalAdvance(QLatin1Char(' ') + badgeShown());
  }
  if (dropDown_) w += kButtonIconSize * scale_;
  return w;
}

QSize ShellButton::sizeHint() const {
  return QSize(qCeil(contentWidth() + 2 * kButtonPaddingX * scale_), rowHeight_);
}

void ShellButton::paintEvent(QPaintEvent*) {
  const core::Ql ql = core::Ql::of(this);
  const QColor color = tone_ == Tone::ink ? ql.ink : ql.muted;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const qreal total = contentWidth();
  qreal x = (width() - total) / 2;
  const qreal mid = height() / 2.0;
  // Icon, text and badge are laid out from the start edge; in right-to-left the order mirrors.
  auto place = [&](qreal w) {
    const qreal left = rtl ? width() - x - w : x;
    x += w;
    return left;
  };
  if (icon_) {
    const qreal s = kButtonIconSize * scale_;
    paintShellIcon(p, QRectF(place(s), mid - s / 2, s, s), *icon_, color);
    // Called only to advance x past the gap.
    if (!text_.isEmpty()) place(kButtonGap * scale_);
  }
  if (!text_.isEmpty()) {
    const QFont font = shellFont(kButtonTextSize * scale_, weight_);
    const qreal w = QFontMetricsF(font).horizontalAdvance(text_);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(place(w), 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
  }
  if (badge_ > 0) {
    const QFont font = shellFont(kButtonTextSize * scale_, 800);
    const QString shown = QLatin1Char(' ') + badgeShown();
    const qreal w = QFontMetricsF(font).horizontalAdvance(shown);
    p.setFont(font);
    p.setPen(ql.gold);
    p.drawText(QRectF(place(w), 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
  }
  if (dropDown_) {
    const qreal s = kButtonIconSize * scale_;
    paintShellIcon(p, QRectF(place(s), mid - s / 2, s, s), ShellIcon::dropDown, color);
  }
  if (underlined_)
    p.fillRect(QRectF(0, height() - kButtonUnderlineHeight, width(), kButtonUnderlineHeight),
               ql.ink);
  // Comes last so that the overlay lies over the content and the underline.
  paintOverlay(p);
}

}  // namespace shell

#include "app/features/shell/shell_style.h"
#include "moc_shell_button.cpp"
