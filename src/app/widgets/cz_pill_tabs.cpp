/*
 * Builds a rounded bar holding a scrollable row of pills, one of them selected. A tap handler only
 * reports its index to the callback; the highlight moves when setSelectedIndex is called, which
 * passes the new state to each pill. A pill then lays out its label again and fades its background
 * in or out through fill_, the value paintEvent reads.
 */
#include "app/widgets/cz_pill_tabs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "app/widgets/cz_draw.h"
#include "platform/ui/accessibility.h"

namespace widgets {
namespace {

constexpr qreal kPillDot = 8, kPillDotGap = 6, kPillMinHeight = 32, kPillPadV = 6;
constexpr int kPillBarInset = 4;  // 1-px border and 3 px of inner space

}  // namespace

CzPill::CzPill(QString label, std::optional<QString> dot, bool dense, bool selected,
               QWidget* parent)
    : Themed(ui::TapTarget::Feedback::ring, parent),
      label_(std::move(label)),
      dot_(std::move(dot)),
      dense_(dense),
      fill_(selected ? 1 : 0) {
  setRole(ui::TapTarget::Role::button);
  setAccessibleName(label_);
  setSelected(selected);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  anim_.setStartValue(0.0);
  anim_.setEndValue(1.0);
  QObject::connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // The animation always runs from 0 to 1 and the selected state decides its meaning: at 0.25 a
    // newly selected pill is a quarter filled, a deselected one still three quarters.
    fill_ = isSelected() ? v.toReal() : 1 - v.toReal();
    update();
  });
  relayout();
}

// Must run after each change of selection or theme, because weight and colour are fixed in the
// laid-out text. A heavier weight can also widen the label, hence updateGeometry.
void CzPill::relayout() {
  const core::Ql q = ql();
  ui::TextStyle s;
  s.family = QString::fromLatin1(core::kFontFamily);
  s.pixelSize = dense_ ? 13 : 13.5;
  s.weight = isSelected() ? 800 : 600;
  s.letterSpacing = -0.1;
  s.lineHeight = 1.3;
  s.color = isSelected() ? q.ink : q.muted;
  text_ = TextLayout({{label_, s}}, {.maxLines = 1});
  // One pixel more than the natural width leaves room for rounding, so the label is not cut short.
  text_.layout(text_.naturalWidth() + 1, layoutDirection());
  updateGeometry();
  update();
}

void CzPill::themeChanged() { relayout(); }

void CzPill::setPillSelected(bool selected) {
  if (selected == isSelected()) return;
  // Set before relayout and the animation, since both read isSelected().
  setSelected(selected);
  relayout();
  anim_.stop();
  const int ms = int(czMotion().count());
  // With motion reduced the duration is zero, so the end value is set directly instead of
  // animating.
  if (ms <= 0) {
    fill_ = selected ? 1 : 0;
    update();
    return;
  }
  anim_.setDuration(ms);
  anim_.start();
}

// A regular pill with a label 40.2 px wide measures 26 + 41 = 67, or 81 with a dot (8 and a gap of
// 6). Paddings here must match those in paintEvent.
QSize CzPill::sizeHint() const {
  const qreal pad = dense_ ? 11 : 13;
  qreal w = 2 * pad + std::ceil(text_.naturalWidth());
  if (dot_) w += kPillDot + kPillDotGap;
  const qreal h = std::max(kPillMinHeight, 2 * kPillPadV + std::ceil(text_.size().height()));
  return QSize(int(std::ceil(w)), int(h));
}

void CzPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const core::Ql q = ql();
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = r.height() / 2;
  if (fill_ > 0) {
    QColor surface = q.surface, line = q.line;
    // Scales the theme colour's own alpha, so a translucent surface keeps its share at full fill.
    surface.setAlphaF(surface.alphaF() * float(fill_));
    line.setAlphaF(line.alphaF() * float(fill_));
    p.setPen(QPen(line, 1));
    p.setBrush(surface);
    p.drawRoundedRect(r, radius, radius);
  }
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const qreal pad = dense_ ? 11 : 13;
  // x is the leading edge of what is drawn next: it moves right past the dot, or left when the
  // layout is right to left.
  qreal x = rtl ? width() - pad : pad;
  if (dot_) {
    const qreal cx = rtl ? x - kPillDot / 2 : x + kPillDot / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(q.dom(*dot_).text);
    p.drawEllipse(QPointF(cx, height() / 2.0), kPillDot / 2, kPillDot / 2);
    x += rtl ? -(kPillDot + kPillDotGap) : kPillDot + kPillDotGap;
  }
  const QSizeF ts = text_.size();
  const qreal tx = rtl ? x - ts.width() : x;
  text_.paint(p, QPointF(tx, (height() - ts.height()) / 2));
}

CzPillTabsBase::CzPillTabsBase(std::vector<Item> items, int selected,
                               std::function<void(int)> onSelectIndex, QString label, bool dense,
                               QWidget* parent)
    : Themed(parent), selected_(selected) {
  ui::setAccessibleRole(this, QAccessible::Grouping);
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the row grow to the viewport's width; the stretch added after the pills takes up the
  // spare room, so they stay together at the leading side.
  scroll_->setWidgetResizable(true);
  scroll_->setAttribute(Qt::WA_TranslucentBackground);
  scroll_->viewport()->setAutoFillBackground(false);
  row_ = new QWidget;
  row_->setAutoFillBackground(false);
  auto* h = new QHBoxLayout(row_);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  for (size_t i = 0; i < items.size(); ++i) {
    auto* pill = new CzPill(items[i].label, items[i].dot, dense, int(i) == selected, row_);
    pill->setOnTap([onSelectIndex, i] {
      if (onSelectIndex) onSelectIndex(int(i));
    });
    pills_.push_back(pill);
    h->addWidget(pill);
  }
  h->addStretch(1);
  // The scroll area takes ownership of the row, which was made without a parent, and the pills are
  // the row's children.
  scroll_->setWidget(row_);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(kPillBarInset, kPillBarInset, kPillBarInset, kPillBarInset);
  outer->addWidget(scroll_);
}

void CzPillTabsBase::setSelectedIndex(int index) {
  selected_ = index;
  // Each pill is told, and those whose state stays the same return at once. An index outside the
  // list, such as -1, leaves no pill selected.
  for (size_t i = 0; i < pills_.size(); ++i) pills_[i]->setPillSelected(int(i) == index);
}

// Sums the pill widths and takes the tallest height, then adds the inset on both sides: three
// pills 60 wide and 32 high give 188 by 40.
QSize CzPillTabsBase::sizeHint() const {
  int w = 0, h = int(kPillMinHeight);
  for (CzPill* p : pills_) {
    w += p->sizeHint().width();
    h = std::max(h, p->sizeHint().height());
  }
  return QSize(w + 2 * kPillBarInset, h + 2 * kPillBarInset);
}

QSize CzPillTabsBase::minimumSizeHint() const {
  // Wide enough for about one small pill, 40 px, so a narrow layout can shrink the bar below its
  // pills' total width; the height does not shrink.
  return QSize(2 * kPillBarInset + int(kPillMinHeight), sizeHint().height());
}

void CzPillTabsBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const core::Ql q = ql();
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(q.line, 1));
  p.setBrush(q.bg);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

}  // namespace widgets
