/*
 * Draws a row of equal segments and fades an ink fill between them when the selection moves. A tap
 * just reports its index; the selection moves when setSelectedIndex is called, which starts one
 * animation shared by the whole row. That animation writes fill_, and the child segments read
 * fill_, selected_ and labels_ from their parent as they paint.
 */
#include "app/widgets/seg_choice.h"

#include <QPainter>
#include <QPainterPath>

#include "app/widgets/text_layout.h"
#include "platform/ui/reduced_motion.h"
#include "platform/ui/tap_target.h"

namespace widgets {
namespace {
constexpr qreal kRadius = 8, kLabelPadding = 4;
}

// One segment: its fill (ink, animated) and its label; the outline is the parent's.
class Segment : public ui::TapTarget {
 public:
  Segment(SegChoiceBase* owner, int index)
      : ui::TapTarget(owner, Role::button), owner_(owner), index_(index) {
    setOverlayRadius(0);
    setAccessibleName(owner->labels_[index]);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const core::Ql q = core::Ql::of(this);
    const qreal f = owner_->fill_[size_t(index_)];
    if (f > 0) {
      // Clip the fill to the parent's rounded outline.
      QPainterPath outline;
      // The parent's outline is shifted into this segment's coordinates: a segment at x = 100 sees
      // it start at -100. So the end segments get rounded outer corners and the middle ones stay
      // square.
      outline.addRoundedRect(QRectF(owner_->rect()).translated(-pos()), kRadius, kRadius);
      p.setClipPath(outline);
      QColor ink = q.ink;
      ink.setAlphaF(ink.alphaF() * f);
      p.fillRect(rect(), ink);
      p.setClipping(false);
    }
    const bool on = owner_->selected_ == index_;
    ui::TextStyle s;
    s.pixelSize = owner_->fontSize_;
    s.lineHeight = 1.2;
    s.weight = on ? 800 : 500;
    s.color = on ? q.bg : q.ink;
    TextLayout label({{owner_->labels_[index_], s}},
                     {.maxLines = 1, .overflow = Overflow::scaleDown, .align = Qt::AlignHCenter});
    const QSizeF size = label.layout(width() - 2 * kLabelPadding, layoutDirection());
    label.paint(p, QPointF(kLabelPadding, (height() - size.height()) / 2));
    paintOverlay(p);
  }

 private:
  SegChoiceBase* owner_;
  int index_;
};

SegChoiceBase::SegChoiceBase(QStringList labels, int selected, std::function<void(int)> onTapIndex,
                             int height, qreal fontSize, QWidget* parent)
    : Themed(parent), labels_(std::move(labels)), selected_(selected), fontSize_(fontSize) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  for (int i = 0; i < labels_.size(); ++i) {
    auto* seg = new Segment(this, i);
    seg->setObjectName(QStringLiteral("seg-%1").arg(i));
    seg->setSelected(i == selected_);
    // Reports the tap without touching selected_, so a caller that ignores it leaves the display
    // as it was.
    seg->setOnTap([onTapIndex, i] {
      if (onTapIndex) onTapIndex(i);
    });
    segments_.push_back(seg);
    fill_.push_back(i == selected_ ? 1 : 0);
  }
  // The animation handler indexes both vectors together, so they must have equal length.
  from_ = fill_;
  anim_.setDuration(150);
  anim_.setStartValue(0.0);
  anim_.setEndValue(1.0);
  connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const qreal t = v.toReal();
    for (size_t i = 0; i < fill_.size(); ++i) {
      const qreal target = int(i) == selected_ ? 1 : 0;
      fill_[i] = from_[i] + (target - from_[i]) * t;
    }
    for (auto* s : segments_) s->update();
  });
}

// An index outside the range clears the selection. selected_ must change before the animation
// starts, because the handler derives its targets from it.
void SegChoiceBase::setSelectedIndex(int index) {
  if (index < -1 || index >= count()) index = -1;
  if (index == selected_) return;
  selected_ = index;
  for (int i = 0; i < count(); ++i) segments_[size_t(i)]->setSelected(i == selected_);
  anim_.stop();
  if (ui::reducedMotion()) {
    for (size_t i = 0; i < fill_.size(); ++i) fill_[i] = int(i) == selected_ ? 1 : 0;
    for (auto* s : segments_) s->update();
  } else {
    // Starts from what is on screen, so a change in mid-fade does not jump: a segment stopped at
    // 0.4 and now deselected falls from 0.4 to 0.
    from_ = fill_;
    anim_.start();
  }
  update();
}

// Mirrors the order for right-to-left: at 300 pixels with three segments, segment 0 spans 200 to
// 300 instead of 0 to 100.
QRectF SegChoiceBase::segmentRect(int i) const {
  const qreal w = count() ? qreal(width()) / count() : 0;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  return QRectF(rtl ? width() - (i + 1) * w : i * w, 0, w, height());
}

void SegChoiceBase::resizeEvent(QResizeEvent*) {
  for (int i = 0; i < count(); ++i) segments_[size_t(i)]->setGeometry(segmentRect(i).toRect());
}

QSize SegChoiceBase::sizeHint() const { return {count() * 80, height()}; }

void SegChoiceBase::paintEvent(QPaintEvent*) {
  // Outline and separators are ink like the fill, so the segments may cover them.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const core::Ql q = ql();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  p.setPen(QPen(q.ink, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
  for (int i = 1; i < count(); ++i) {
    const QRectF r = segmentRect(i);
    // The separator lies on the segment's leading edge, hence the loop from 1; the half pixel
    // centres the 1-pixel pen on a pixel column.
    const qreal x = rtl ? r.right() - 0.5 : r.left() + 0.5;
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
  }
}

}  // namespace widgets
