/*
 * Builds a tappable row from a content struct: title and subtitle stacked in the stretching
 * column, then the trailing widget. The chevron is not a child widget; paintEvent draws it into
 * room that applyMargins reserves. Both work from the same constants and the layout direction, so
 * they must change together.
 */
#include "app/widgets/settings_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/widgets/icon.h"
#include "app/widgets/styled_text.h"

namespace widgets {
namespace {
constexpr int kChevronSlot = 18, kSide = 16;
}

SettingsRow::SettingsRow(SettingsRowContent content, std::function<void()> onTap, QWidget* parent)
    : Themed(parent, Role::button), trailing_(content.trailing), chevron_(content.chevron) {
  setOverlayRadius(6);
  setAccessibleName(content.title);
  auto* line = new QHBoxLayout(this);
  // Needs the layout already installed on the row, since it sets the margins through layout().
  applyMargins();
  line->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new StyledText(this);
  title_->setObjectName(QStringLiteral("row-title"));
  const std::optional<QColor> colour = content.titleColor;
  // The build function holds its own copies of the title and colour, because content ends with the
  // constructor.
  title_->setBuild([t = content.title, colour](const core::Ql& q) {
    const ui::TextStyle style{.pixelSize = 15,
                              .weight = 600,
                              .letterSpacing = -0.2,
                              .lineHeight = 1.35,
                              .color = colour.value_or(q.ink)};
    return QList<Span>{{t, style}};
  });
  texts->addWidget(title_);
  if (!content.subtitle.isEmpty()) {
    subtitle_ = new StyledText(this);
    subtitle_->setObjectName(QStringLiteral("row-subtitle"));
    subtitle_->setBuild([t = content.subtitle, h = content.subtitleLineHeight](const core::Ql& q) {
      return QList<Span>{{t, ui::TextStyle{.pixelSize = 12, .lineHeight = h, .color = q.muted}}};
    });
    texts->addWidget(subtitle_);
  }
  line->addLayout(texts, 1);
  if (trailing_) {
    trailing_->setParent(this);
    line->addWidget(trailing_, 0, Qt::AlignVCenter);
  }
  setOnTap(std::move(onTap));
}

// The chevron's room sits at the end of the reading direction; layouts do not mirror margins.
void SettingsRow::applyMargins() {
  // With a chevron the end margin is 16 + 18 = 34, so left-to-right gives 16 left and 34 right,
  // and right-to-left the reverse.
  const int end = chevron_ ? kSide + kChevronSlot : kSide;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  layout()->setContentsMargins(rtl ? end : kSide, 12, rtl ? kSide : end, 12);
}

void SettingsRow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange) update();
  // A direction change that arrives before the layout exists is skipped; the constructor sets the
  // margins itself.
  if (e->type() == QEvent::LayoutDirectionChange && layout()) applyMargins();
  Themed::changeEvent(e);
}

void SettingsRow::paintEvent(QPaintEvent* e) {
  if (chevron_) {
    QPainter p(this);
    if (!isEnabled()) p.setOpacity(0.38);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The middle of the reserved slot: in a row 300 wide, 300 - 16 - 9 = 275, or 25 when
    // right-to-left.
    const qreal cx = rtl ? kSide + kChevronSlot / 2.0 : width() - kSide - kChevronSlot / 2.0;
    paintChevron(p, QPointF(cx, height() / 2.0), rtl, ql().muted);
  }
  // Runs after the block above has ended its painter, as a widget takes one active painter at a
  // time; what the base paints lands over the chevron.
  ui::TapTarget::paintEvent(e);
}

void paintChevron(QPainter& p, QPointF c, bool rtl, const QColor& colour) {
  paintIcon(p, QRectF(c.x() - 8, c.y() - 8, 16, 16), QStringLiteral("chevron"), {colour, rtl});
}

void paintCheckMark(QPainter& p, QPointF c, qreal size, const QColor& colour) {
  paintIcon(p, QRectF(c.x() - size / 2, c.y() - size / 2, size, size), QStringLiteral("check"),
            {colour});
}

// The text has no parent yet; passed as SettingsRowContent::trailing, it becomes the row's child.
StyledText* rowValue(const QString& text, bool bold) {
  auto* t = new StyledText;
  t->setObjectName(QStringLiteral("row-value"));
  t->setBuild([text, bold](const core::Ql& q) {
    return QList<Span>{
        {text, ui::TextStyle{.pixelSize = 14, .weight = bold ? 700 : 400, .color = q.muted}}};
  });
  t->setOptions({.maxLines = 1});
  return t;
}

}  // namespace widgets
