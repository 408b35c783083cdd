/*
 * Draws a pill-shaped button whose label is laid out by the styled text base while the glyph is
 * painted by hand with the background. The two meet only through the padding: the constructor
 * reserves room for the glyph, and paintBackground must place it with the same constants.
 */
#include "app/widgets/chip_tab.h"

#include <QPainter>

#include "platform/ui/accessibility.h"

namespace widgets {
namespace {
constexpr qreal kIcon = 15, kIconGap = 5, kMinHeight = 34;
constexpr qreal kChipPadX = 13, kChipPadY = 6, kChipOutline = 1;
}  // namespace

ChipTab::ChipTab(QString label, std::function<void()> onTap, QString icon, QWidget* parent)
    : StyledText(parent), icon_(std::move(icon)) {
  // With an icon the label starts at 13 + 15 + 5 = 33 px, without one at 13.
  const qreal lead = icon_.isEmpty() ? kChipPadX : kChipPadX + kIcon + kIconGap;
  setPadding(QMarginsF(lead, kChipPadY, kChipPadX, kChipPadY));
  setOptions({.maxLines = 1});
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  ui::setAccessibleRole(this, QAccessible::Button);
  setOnTap(std::move(onTap));
  setBuild([label = std::move(label)](const core::Ql& ql) {
    ui::TextStyle s;
    s.pixelSize = 13.5;
    s.weight = 600;
    s.lineHeight = 1.25;
    s.color = ql.ink;
    return QList<Span>{{label, s}};
  });
}

QSize ChipTab::sizeHint() const {
  QSize s = StyledText::sizeHint();
  return {s.width(), std::max(s.height(), int(kMinHeight))};
}

int ChipTab::heightForWidth(int width) const {
  return std::max(StyledText::heightForWidth(width), int(kMinHeight));
}

void ChipTab::paintBackground(QPainter& p) {
  const core::Ql q = ql();
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(q.surface);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  if (isPressed()) {
    p.setBrush(q.press());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
  // The outline is drawn after the press colour, so pressing does not tint it.
  p.setPen(QPen(q.edge(), kChipOutline));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  if (!icon_.isEmpty()) {
    ui::TextStyle s;
    s.pixelSize = kIcon;
    p.setFont(s.font());
    p.setPen(q.muted);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The box spans the full height to centre the glyph vertically. Right to left it is mirrored:
    // at width 100 it starts at 72.
    const QRectF box(rtl ? width() - kChipPadX - kIcon : kChipPadX, 0, kIcon, height());
    p.drawText(box, Qt::AlignCenter, icon_);
  }
}

}  // namespace widgets
