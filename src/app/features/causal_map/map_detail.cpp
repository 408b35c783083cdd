/*
 * Builds the detail panel for one selected node of the causal map, together with a card for each
 * link into or out of that node. CzDetailPanel lays out the node's texts and buttons, makes a
 * first batch of cards in its constructor, and leaves the rest to a zero-interval timer that makes
 * cards, places them as a block and then mends the tab order, in separate turns. A CzLinkCard puts
 * two LinkEnd boxes and a CzFlowArrow into CzLinkEnds, which chooses a row or a column from its
 * width, and adds strength dots, the reason text and evidence lines. Texts made by styledText()
 * keep a function of the look instead of finished spans, so their colours come from whichever look
 * they are built with.
 */
#include "app/features/causal_map/map_detail.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/core/theme.h"
#include "app/features/causal_map/causal_map_style.h"
#include "app/features/causal_map/cz_indicator_line.h"
#include "app/features/causal_map/map_board.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/delayed_tip.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/icon.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/rule.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"

namespace causalmap {

using namespace metrics;

namespace {

constexpr int kTabLookAhead = 64;  // widgets between two tab stops of the panel, at most
// Fixed ARGB colours of the untracked button, which do not follow the look.
constexpr QRgb kTrackFill = 0xFFC9A86A;
constexpr QRgb kTrackText = 0xFF14120F;

// Leaves the colour unset: styledText() fills it in from the look, and code that paints a
// TextLayout itself has to add one.
ui::TextStyle textStyleOf(qreal size, int weight, qreal height, qreal spacing = 0,
                          bool tabular = false) {
  ui::TextStyle s;
  s.pixelSize = size;
  s.weight = weight;
  s.lineHeight = height;
  s.letterSpacing = spacing;
  s.tabular = tabular;
  return s;
}

using SpansOf = std::function<QList<ui::TextSpan>(const core::Ql&)>;

// A text of spans over one base style in the look's colour `role` (a span's own weight, size,
// underline or colour wins), built again from the look it is shown in.
widgets::StyledText* styledText(SpansOf spansOf, const ui::TextStyle& base, QColor core::Ql::*role,
                                int maxLines = 0) {
  // Made without a parent, so the caller has to put it into a layout, which then takes it over.
  auto* t = new widgets::StyledText;
  // The builder owns copies of everything it uses, so it can run again long after this call has
  // returned.
  t->setBuild([spansOf = std::move(spansOf), base, role](const core::Ql& q) {
    QList<widgets::Span> out;
    for (const ui::TextSpan& s : spansOf(q)) {
      ui::TextStyle style = base;
      style.color = s.color.value_or(q.*role);
      if (s.weight) style.weight = *s.weight;
      if (s.pixelSize) style.pixelSize = *s.pixelSize;
      if (s.letterSpacing) style.letterSpacing = *s.letterSpacing;
      if (s.underline) style.underline = *s.underline;
      out.append({s.text, style});
    }
    return out;
  });
  // With maxLines 0 the options are left alone, so the widget keeps its own defaults.
  if (maxLines > 0) t->setOptions({.maxLines = maxLines});
  return t;
}

// For spans that are the same in each look. A span without a colour still takes `role` from the
// look at hand, because the list goes through the other overload.
widgets::StyledText* styledText(QList<ui::TextSpan> spans, const ui::TextStyle& base,
                                QColor core::Ql::*role, int maxLines = 0) {
  return styledText([spans = std::move(spans)](const core::Ql&) { return spans; }, base, role,
                    maxLines);
}

// The track button: outlined with a check mark while tracked, else filled in gold.
class TrackButton : public widgets::Themed<ui::TapTarget> {
 public:
  // `tracked` is fixed for the button's life: label, object name, checked state and width all
  // derive from it, so showing another state takes a new button.
  TrackButton(bool tracked, bool busy, std::function<void()> onTrack)
      : Themed(ui::TapTarget::Feedback::ring, nullptr), tracked_(tracked) {
    setRole(ui::TapTarget::Role::button);
    setObjectName(tracked ? QStringLiteral("cz-track-on") : QStringLiteral("cz-track-off"));
    const l10n::L& l = l10n::L::of();
    // Measured without a colour, since the right one depends on the look and the enabled state.
    // paintEvent() colours a copy of the spans.
    label_ = widgets::TextLayout(
        {{tracked ? l.trackingBtn() : l.trackBtn(), textStyleOf(kTrackLabelSize, 800, 1.3, -0.2)}},
        {.maxLines = 1});
    setAccessibleName(label_.plainText());
    ui::setAccessibleChecked(this, tracked);
    setOnTap(std::move(onTrack));
    // Qt withholds mouse and key input from a disabled widget, so a busy button cannot be tapped
    // again, and paintEvent() shows it dimmed.
    setEnabled(!busy);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    // The check mark and its gap count as part of the content. With content of 40.2, a side
    // padding of 12 and a minimum of 60, the width is 64.4 rounded up to 65, so that rounding does
    // not cut the text.
    const double text = label_.naturalWidth() + (tracked_ ? kTrackCheckSize + kTrackCheckGap : 0);
    const double side = tracked_ ? kTrackPaddingXOn : kTrackPaddingXOff;
    return {int(std::ceil(std::max(kTrackMinWidth, text + 2 * side))), kTrackHeight};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const core::Ql q = ql();
    // A stroke is centred on its path, so the half-pixel inset keeps a one-pixel outline inside
    // the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor textColor;
    if (tracked_) {
      textColor = isEnabled() ? q.ink : q.muted;
      p.setPen(QPen(textColor, kTrackBorderWidth));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(r, kTrackCornerRadius, kTrackCornerRadius);
    } else {
      QColor fill = QColor::fromRgba(kTrackFill);
      // Only the fill fades when disabled; the text on it keeps its full colour.
      if (!isEnabled()) fill.setAlphaF(0.5f);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(r, kTrackCornerRadius, kTrackCornerRadius);
      textColor = QColor::fromRgba(kTrackText);
    }
    // Keyboard focus is shown with the same tint as a press. It is painted before the label, so it
    // does not cover the text.
    if (isPressed() || hasFocus()) {
      p.setPen(Qt::NoPen);
      p.setBrush(q.press());
      p.drawRoundedRect(r, kTrackCornerRadius, kTrackCornerRadius);
    }
    QList<widgets::Span> spans = label_.spans();
    // front() relies on label_ having been built with exactly one span.
    spans.front().style.color = textColor;
    widgets::TextLayout text(spans, {.maxLines = 1});
    // The extra pixel over the natural width keeps rounding from making the label overflow.
    const QSizeF used = text.layout(text.naturalWidth() + 1, layoutDirection());
    const double icon = tracked_ ? kTrackCheckSize + kTrackCheckGap : 0;
    const double total = icon + used.width();
    // Icon and text are centred as one group. With a width of 100, text of 50, an icon of 14 and a
    // gap of 4, the group is 68 wide and starts at 16: left to right the icon is at 16 and the
    // text at 34, right to left the text is at 16 and the icon at 70.
    double x = (width() - total) / 2;
    const double y = (height() - used.height()) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (tracked_) {
      const double boxX = rtl ? x + used.width() + kTrackCheckGap : x;
      widgets::paintIcon(
          p, QRectF(boxX, (height() - kTrackCheckSize) / 2.0, kTrackCheckSize, kTrackCheckSize),
          QStringLiteral("check"), {textColor});
      // Only left to right does the text move past the icon; right to left it already starts at
      // the group's left edge.
      if (!rtl) x += icon;
    }
    text.paint(p, QPointF(x, y));
  }
  void changeEvent(QEvent* e) override {
    Themed::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) update();
  }

 private:
  bool tracked_;
  widgets::TextLayout label_;
};

widgets::Button* textButton(const QString& label, const char* key, std::function<void()> onTap) {
  widgets::ButtonStyle st;
  st.textPadding = {kTextButtonPaddingX, kTextButtonPaddingY, kTextButtonPaddingX,
                    kTextButtonPaddingY};
  st.textMinHeight = kTextButtonMinHeight;
  st.textLabel = {
      .pixelSize = kTextButtonLabelSize, .weight = 700, .letterSpacing = -0.2, .underline = true};
  auto* b =
      new widgets::Button(label, widgets::ButtonKind::text, std::move(onTap), {}, 1, nullptr, st);
  // `key` becomes the object name, by which the button can be looked up, and is read as Latin-1.
  b->setObjectName(QString::fromLatin1(key));
  return b;
}

// One end of a link: its kind and day over its name, tappable when it leads elsewhere.
class LinkEnd : public widgets::Themed<ui::TapTarget> {
 public:
  // `node` may be null, as when the view has no node with the link's id. Then `label` stands in
  // for the name, the kind stays empty and the box cannot be tapped.
  LinkEnd(const data::MapNode* node, const QString& label, const std::optional<QString>& day,
          bool self, std::function<void(const QString&)> onPick)
      : Themed(ui::TapTarget::Feedback::overlay, nullptr), self_(self) {
    setOverlayRadius(kLinkEndCornerRadius);
    const l10n::L& l = l10n::L::of();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(kLinkEndPaddingX, kLinkEndPaddingTop, kLinkEndPaddingX,
                            kLinkEndPaddingBottom);
    box->setSpacing(kLinkEndLineGap);
    const QString kind = node ? czToneLabel(l, *node) : QString();
    // The tone is kept instead of a colour, because q.dom() has to be asked again for each look.
    // Without a node the kind falls back to the muted base colour.
    const std::optional<QString> tone = node ? std::optional<QString>(node->tone) : std::nullopt;
    const std::optional<QString> dayText =
        day ? std::optional<QString>(QStringLiteral("  ") + czMonthDay(*day)) : std::nullopt;
    box->addWidget(styledText(
        [kind, tone, dayText](const core::Ql& q) {
          QList<ui::TextSpan> first;
          first.append({kind, 800, tone ? std::optional<QColor>(q.dom(*tone).text) : std::nullopt});
          if (dayText) first.append({*dayText});
          return first;
        },
        textStyleOf(kLinkEndKindSize, 400, 1.4, 0, true), &core::Ql::muted, 1));
    // The unaltered name serves name() and the screen reader; keepAll() is applied only to the
    // text on show.
    name_ = node ? node->title : label;
    auto* name =
        styledText({{widgets::keepAll(name_)}},
                   textStyleOf(kLinkEndNameSize, self ? 800 : 700, 1.4, -0.3), &core::Ql::ink, 2);
    box->addWidget(name);
    // In a row both ends get the height of the taller one, and the stretch puts the spare room
    // below the name.
    box->addStretch(1);
    setAccessibleName(name_);
    // Indicators and the panel's own node are not tappable. The id is copied, so a later tap does
    // not depend on the node pointer still being valid.
    if (node && !node->indicator && !self) {
      const QString id = node->id;
      setRole(ui::TapTarget::Role::button);
      setOnTap([onPick, id] {
        if (onPick) onPick(id);
      });
    }
  }
  QString name() const { return name_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const core::Ql q = ql();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(self_ ? q.ink : q.line, kLinkEndBorderWidth));
    p.setBrush(self_ ? q.surface : q.bg);
    p.drawRoundedRect(r, kLinkEndCornerRadius, kLinkEndCornerRadius);
    // Painted last, so that the overlay lies over the fill and border drawn above.
    paintOverlay(p);
  }

 private:
  bool self_;
  QString name_;
};

}  // namespace

// Picks characters by position from a year-month-day text: "2024-03-07" becomes "03.07", and
// whatever follows the tenth character is dropped. A text shorter than ten characters comes back
// unchanged, and the content is not checked.
QString czMonthDay(const QString& day) {
  if (day.size() < 10) return day;
  return day.mid(5, 2) + QLatin1Char('.') + day.mid(8, 2);
}

// ---------------------------------------------------------------------------------------
// The arrow

QPolygonF paintFlowArrow(QPainter* p, QSizeF size, const QColor& color, bool vertical, bool rtl) {
  // With a null painter nothing is drawn and only the head's polygon is returned, so the geometry
  // can be had without painting.
  const double w = size.width(), h = size.height();
  QLineF shaft;
  QPolygonF head;
  if (vertical) {
    shaft = QLineF(w / 2, kArrowShaftStart, w / 2, h - kArrowShaftEndInset);
    head << QPointF(w / 2 - kArrowHeadHalfWidth, h - kArrowHeadBaseInset)
         << QPointF(w / 2 + kArrowHeadHalfWidth, h - kArrowHeadBaseInset)
         << QPointF(w / 2, h - kArrowTipInset);
  } else {
    // x0 is the tail side and x1 the tip side, and `s` turns the insets around for right to left.
    // With a width of 100 and an inset of 6, x1 - 6 * s is 94 left to right and 6 right to left.
    const double s = rtl ? -1 : 1, x0 = rtl ? w : 0, x1 = rtl ? 0 : w, y = h / 2;
    shaft = QLineF(x0, y, x1 - kArrowShaftEndInset * s, y);
    head << QPointF(x1 - kArrowHeadBaseInset * s, y - kArrowHeadHalfWidth)
         << QPointF(x1 - kArrowHeadBaseInset * s, y + kArrowHeadHalfWidth)
         << QPointF(x1 - kArrowTipInset * s, y);
  }
  if (p) {
    // The caller's pen, brush and render hints are put back afterwards, as callers go on using the
    // same painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(color, kArrowStrokeWidth));
    p->drawLine(shaft);
    p->setPen(Qt::NoPen);
    p->setBrush(color);
    p->drawPolygon(head);
    p->restore();
  }
  return head;
}

CzFlowArrow::CzFlowArrow(std::optional<QString> text, bool recent, bool vertical, QString mark,
                         QWidget* parent)
    : Themed(parent), vertical_(vertical), hasLabel_(text.has_value() || recent) {
  const core::Ql q = ql();
  const ui::TextStyle base = textStyleOf(kArrowLabelSize, 600, 1.2, 0, true).withColor(q.muted);
  QList<widgets::Span> spans;
  // The separator is added only if a gap text follows: mark "NEW" with "3 days" reads "NEW · 3
  // days", while a recent link without a gap shows "NEW" alone. With neither, the span list is
  // empty and hasLabel_ is false.
  if (recent)
    spans.append(
        {text ? mark + QStringLiteral(" · ") : mark, base.withColor(q.gold).withWeight(800)});
  if (text) spans.append({*text, base});
  label_ = widgets::TextLayout(spans);
  setVertical(vertical);
}

// Beside a vertical arrow a label that is too long fades out; above a horizontal one it is shrunk
// and centred. The size hint differs too, so the layout is told as well as the painter.
void CzFlowArrow::setVertical(bool vertical) {
  vertical_ = vertical;
  label_.setOptions(vertical
                        ? widgets::TextOptions{.maxLines = 1, .overflow = widgets::Overflow::fade}
                        : widgets::TextOptions{.maxLines = 1,
                                               .overflow = widgets::Overflow::scaleDown,
                                               .align = Qt::AlignHCenter});
  updateGeometry();
  update();
}

// Fits the label to the present width. A resize or setVertical() does not do this itself, so
// labelScale(), labelOverflows() and paintEvent() call it before they read a result.
void CzFlowArrow::layoutLabel() const {
  if (!hasLabel_) return;
  const double room =
      vertical_ ? width() - kArrowDrawingWidth - kArrowLabelGap : width() - 2 * kArrowRowSideInset;
  // A widget narrower than the drawing and its gap would give negative room, so the width stops at
  // zero.
  label_.layout(std::max(room, 0.0), layoutDirection());
}

double CzFlowArrow::labelScale() const {
  layoutLabel();
  return label_.scale();
}

bool CzFlowArrow::labelOverflows() const {
  layoutLabel();
  return label_.overflowed();
}

QSize CzFlowArrow::sizeHint() const {
  // Uses the line height and not the laid-out size, so the hint does not depend on the current
  // width.
  const double labelH = hasLabel_ ? label_.lineAdvance() : 0;
  if (vertical_) return {kArrowColumnHintWidth, kArrowColumnHeight};
  return {kArrowRowWidth,
          int(std::ceil(labelH + (hasLabel_ ? kArrowRowLabelGap : 0) + kArrowRowDrawingHeight))};
}

void CzFlowArrow::resizeEvent(QResizeEvent* e) {
  Themed::resizeEvent(e);
  update();
}

void CzFlowArrow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor c = ql().ink;
  c.setAlphaF(c.alphaF() * 0.5f);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  layoutLabel();
  if (vertical_) {
    // Right to left, the drawing moves to the right edge and the label takes the room to its left.
    const double drawX = rtl ? width() - kArrowDrawingWidth : 0;
    p.save();
    p.translate(drawX, 0);
    paintFlowArrow(&p, QSizeF(kArrowDrawingWidth, height()), c, true, rtl);
    p.restore();
    if (hasLabel_) {
      // The label's box is everything beside the drawing; it aligns to the start inside it.
      const QSizeF s = label_.size();
      label_.paint(
          p, QPointF(rtl ? 0 : kArrowDrawingWidth + kArrowLabelGap, (height() - s.height()) / 2));
    }
    return;
  }
  // Label, gap and drawing are centred as one column. In a height of 60 with a label of 14, a gap
  // of 4 and a drawing of 12, the column is 30 high: the label starts at 15 and the drawing at 33.
  const double labelH = hasLabel_ ? label_.size().height() : 0;
  const double column = labelH + (hasLabel_ ? kArrowRowLabelGap : 0) + kArrowRowDrawingHeight;
  const double top = (height() - column) / 2;
  if (hasLabel_) label_.paint(p, QPointF(kArrowRowSideInset, top));
  p.save();
  p.translate(kArrowRowSideInset, top + column - kArrowRowDrawingHeight);
  paintFlowArrow(&p, QSizeF(width() - 2 * kArrowRowSideInset, kArrowRowDrawingHeight), c, false,
                 rtl);
  p.restore();
}

// ---------------------------------------------------------------------------------------
// The ends

CzLinkEnds::CzLinkEnds(QWidget* cause, CzFlowArrow* arrow, QWidget* effect, QWidget* parent)
    : QWidget(parent), cause_(cause), effect_(effect), arrow_(arrow) {
  // The three widgets become children here and are placed by arrange(), not by a QLayout. None of
  // them may be null.
  for (QWidget* w : {cause_, static_cast<QWidget*>(arrow_), effect_}) w->setParent(this);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag a parent layout would not ask heightForWidth(), and the height would not
  // follow the change between row and column.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Undoes the scale before comparing, so the threshold is in unscaled units: a width of 600 at
// scale 1.5 counts as 400.
bool CzLinkEnds::inRow(double width, double scale) { return width / scale >= kRowFrom; }
bool CzLinkEnds::inRow() const { return inRow(width(), widgets::czScale(this)); }

// Measures and places with the same arithmetic, so the height promised by heightForWidth() is the
// height used in resizeEvent(). With `apply` false no child is touched.
int CzLinkEnds::arrange(int width, bool apply) const {
  const bool row = inRow(width, widgets::czScale(this));
  // Changing the arrow also calls updateGeometry(), so it must not happen during a mere
  // measurement.
  if (apply) arrow_->setVertical(!row);
  if (row) {
    // The ends are equally wide and the arrow takes the rest, including an odd pixel: with a width
    // of 401 and an arrow of 60, each end gets 170 and the arrow 61.
    const int endW = std::max(0, (width - kArrowRowWidth) / 2);
    const int h = std::max(cause_->heightForWidth(endW), effect_->heightForWidth(endW));
    if (apply) {
      // Only the row is mirrored, which keeps the cause at the reading start. In a column the
      // cause is on top in both directions.
      const bool rtl = layoutDirection() == Qt::RightToLeft;
      const int effectX = width - endW;
      cause_->setGeometry(rtl ? effectX : 0, 0, endW, h);
      arrow_->setGeometry(endW, 0, width - 2 * endW, h);
      effect_->setGeometry(rtl ? 0 : effectX, 0, endW, h);
    }
    return h;
  }
  const int ch = cause_->heightForWidth(width), eh = effect_->heightForWidth(width);
  if (apply) {
    cause_->setGeometry(0, 0, width, ch);
    arrow_->setGeometry(0, ch, width, kArrowColumnHeight);
    effect_->setGeometry(0, ch + kArrowColumnHeight, width, eh);
  }
  return ch + kArrowColumnHeight + eh;
}

int CzLinkEnds::heightForWidth(int width) const { return arrange(width, false); }
// Before the widget has a width, the height is worked out for 300 instead.
QSize CzLinkEnds::sizeHint() const { return {300, heightForWidth(width() > 0 ? width() : 300)}; }

void CzLinkEnds::resizeEvent(QResizeEvent*) { arrange(width(), true); }

void CzLinkEnds::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // A new direction does not change the size, so no resize event would come to swap the ends.
  if (e->type() == QEvent::LayoutDirectionChange) arrange(width(), true);
}

// ---------------------------------------------------------------------------------------
// Strength dots and report lines

CzStrengthDots::CzStrengthDots(int strength, QWidget* parent)
    : Themed(parent), strength_(strength) {
  // The label is painted, not held by a child widget, so role and name must be set here for screen
  // readers.
  ui::setAccessibleRole(this, QAccessible::StaticText);
  setAccessibleName(label());
  // The help text is looked up when the function is called, not stored when the dots are made.
  widgets::DelayedTip::attach(this, kTipDelayMs, [] { return l10n::L::of().czStrengthHelp(); });
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Strength 2 gives dots 0 and 1 the ink colour and dot 2 the line colour. Values above 3 look like
// 3, and values below 0 look like 0.
QColor CzStrengthDots::dotColor(int i) const { return i < strength_ ? ql().ink : ql().line; }
QString CzStrengthDots::label() const { return widgets::czStrengthLabel(l10n::L::of(), strength_); }

QSize CzStrengthDots::sizeHint() const {
  widgets::TextLayout t({{label(), textStyleOf(kDotsLabelSize, 400, 1.2)}}, {.maxLines = 1});
  return {int(std::ceil(kDotsTextStart + t.naturalWidth() + 1)),
          int(std::ceil(std::max(t.lineAdvance(), kDotSize)))};
}
// Lets a tight row squeeze the widget below its full label width; the height stays the same.
QSize CzStrengthDots::minimumSizeHint() const { return {kDotsMinWidth, sizeHint().height()}; }

void CzStrengthDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const double cy = height() / 2.0;
  for (int i = 0; i < 3; ++i) {
    // Right to left, dots count from the right edge. With a width of 80, a pitch of 10 and a dot
    // size of 6, they start at 74, 64 and 54.
    const double x = rtl ? width() - i * kDotPitch - kDotSize : i * kDotPitch;
    p.setPen(Qt::NoPen);
    p.setBrush(dotColor(i));
    p.drawEllipse(QRectF(x, cy - kDotSize / 2, kDotSize, kDotSize));
  }
  widgets::TextLayout t({{label(), textStyleOf(kDotsLabelSize, 400, 1.2).withColor(ql().muted)}},
                        {.maxLines = 1});
  // The label gets only the room beside the dots, and never a negative width.
  const QSizeF s = t.layout(std::max(0, width() - int(kDotsTextStart)), layoutDirection());
  t.paint(p, QPointF(rtl ? 0 : kDotsTextStart, cy - s.height() / 2));
}

CzFactLine::CzFactLine(data::CzEvidence evidence, QWidget* parent)
    : Themed(parent, ui::TapTarget::Role::link), evidence_(std::move(evidence)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, kEvidencePaddingY, 0, kEvidencePaddingY);
  row->setSpacing(0);
  auto* day = styledText({{czMonthDay(evidence_.on)}},
                         textStyleOf(kEvidenceTextSize, 400, 1.5, 0, true), &core::Ql::muted, 1);
  // The same width on each line makes the texts after the day line up from one line to the next.
  day->setFixedWidth(kEvidenceDayWidth);
  row->addWidget(day, 0, Qt::AlignTop);
  if (!evidence_.publisher.isEmpty()) {
    auto* pub =
        styledText({{evidence_.publisher}},
                   textStyleOf(kEvidenceTextSize, 700, 1.5).withUnderline(), &core::Ql::ink, 1);
    pub->setMaximumWidth(kEvidencePublisherMaxWidth);
    row->addWidget(pub, 0, Qt::AlignTop);
    row->addSpacing(kEvidencePublisherGap);
  }
  auto* quote =
      styledText({{quoteText()}}, textStyleOf(kEvidenceTextSize, 400, 1.5), &core::Ql::body, 1);
  // The quote's natural width is ignored, so a long one does not widen the card; the stretch
  // factor gives it what the day and publisher leave over.
  quote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(quote, 1, Qt::AlignTop);
  setAccessibleName(evidence_.publisher.isEmpty()
                        ? quoteText()
                        : evidence_.publisher + QLatin1Char(' ') + quoteText());
  // A piece of evidence without an address stays a plain line with no tap handler.
  if (!evidence_.url.isEmpty()) {
    const QString url = evidence_.url;
    setOnTap([this, url] { widgets::czOpen(this, url); });
  }
}

// Falls back to the title when there is no quote. Trimming comes first, so no spaces end up inside
// the quotation marks.
QString CzFactLine::quoteText() const {
  const QString t = (evidence_.quote.isEmpty() ? evidence_.title : evidence_.quote).trimmed();
  return QStringLiteral("“") + t + QStringLiteral("”");
}

// ---------------------------------------------------------------------------------------
// Link card

CzLinkCard::CzLinkCard(data::MapEdge edge, data::MapViewPtr view, QString selfId, bool isCause,
                       std::function<void(const QString&)> onPick, QWidget* parent)
    : Themed(parent), edge_(std::move(edge)), isCause_(isCause) {
  const l10n::L& l = l10n::L::of();
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(kLinkedCardPaddingX, kLinkedCardPaddingTop, kLinkedCardPaddingX,
                          kLinkedCardPaddingBottom);
  box->setSpacing(0);
  auto* head = new QHBoxLayout;
  head->setSpacing(kLinkedCardHeadGap);
  auto* heading = styledText({{isCause ? l.czCauses() : l.czEffects()}},
                             textStyleOf(kLinkedCardHeadingSize, 700, 1.3), &core::Ql::muted, 1);
  // The heading gives way when the card is narrow, so that the strength dots keep their width.
  heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  head->addWidget(heading, 1);
  head->addWidget(new CzStrengthDots(edge_.strength));
  box->addLayout(head);
  box->addSpacing(kLinkedCardHeadToEndsGap);

  // Either end may be null, with no view or an id it does not know; LinkEnd then shows the edge's
  // label instead.
  const data::MapNode* from = view ? view->byId(edge_.from) : nullptr;
  const data::MapNode* to = view ? view->byId(edge_.to) : nullptr;
  const std::optional<int> gap = edge_.gapDays();
  std::optional<QString> gapText;
  // No known gap leaves the text unset, so the arrow shows no gap. A gap of 3 is shown in days,
  // while 0 or less is shown as the same day.
  if (gap) gapText = *gap > 0 ? l.czGapDays(*gap) : l.czGapSame();
  auto* causeEnd = new LinkEnd(from, edge_.label, edge_.fromOn, from && from->id == selfId, onPick);
  auto* effectEnd = new LinkEnd(to, edge_.label, edge_.toOn, to && to->id == selfId, onPick);
  cause_ = causeEnd;
  effect_ = effectEnd;
  // Starting as a horizontal arrow is provisional: CzLinkEnds sets the direction once it is given
  // a size.
  arrow_ = new CzFlowArrow(gapText, edge_.recent, false, l.czNewMark());
  ends_ = new CzLinkEnds(causeEnd, arrow_, effectEnd);
  box->addWidget(ends_);

  if (!edge_.body.isEmpty()) {
    box->addSpacing(kLinkedCardEndsToWhyGap);
    auto* body = styledText(
        [guessText = l.czAiGuess() + QStringLiteral("  "),
         text = widgets::keepAll(edge_.body)](const core::Ql& q) {
          // Derived from the look inside the builder, so the fainter shade follows the muted
          // colour of each look.
          QColor guess = q.muted;
          guess.setAlphaF(guess.alphaF() * 0.85f);
          return QList<ui::TextSpan>{{guessText, 800, guess, std::nullopt, kWhyGuessSize}, {text}};
        },
        textStyleOf(kWhySize, 400, 1.65, -0.1), &core::Ql::muted);
    box->addWidget(body);
  }
  // Rule and gaps are added only if something stands below them, so a card without evidence does
  // not end in a bare line.
  if (edge_.fact || !edge_.evidence.empty()) {
    box->addSpacing(kWhyToRuleGap);
    box->addWidget(new widgets::Rule(kEvidenceRuleThickness));
    box->addSpacing(kRuleToEvidenceGap);
    if (edge_.fact) box->addWidget(new CzIndicatorLine(*edge_.fact));
    for (const data::CzEvidence& e : edge_.evidence) box->addWidget(new CzFactLine(e));
  }
}

void CzLinkCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const core::Ql q = ql();
  p.setPen(QPen(q.line, kLinkedCardBorderWidth));
  p.setBrush(q.surface);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kLinkedCardCornerRadius,
                    kLinkedCardCornerRadius);
}

// ---------------------------------------------------------------------------------------
// The panel

CzDetailPanel::CzDetailPanel(DetailArgs args, QWidget* parent)
    : Themed(parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("cz-detail"));
  const l10n::L& l = l10n::L::of();
  const data::MapNode& n = args_.node;
  const bool wide = args_.wide;
  // A strip at the top that stays unpainted. It is added to the content margin here, and
  // paintEvent() starts the frame below it, so both have to use the same value.
  topMargin_ = wide ? kPanelTopWide : kPanelTopNarrow;
  auto* box = new QVBoxLayout(this);
  const int side = wide ? kPanelPaddingXWide : kPanelPaddingXNarrow;
  box->setContentsMargins(side,
                          int(topMargin_) + (wide ? kPanelPaddingTopWide : kPanelPaddingTopNarrow),
                          side, wide ? kPanelPaddingBottomWide : kPanelPaddingBottomNarrow);
  box->setSpacing(0);

  // Each part brings its own leading spaces, so missing parts leave no stray gap. The texts are
  // fixed here; only colours are chosen again per look.
  QStringList after;
  const QString three = QStringLiteral("   ");
  if (n.lastDay) after << three + *n.lastDay;
  if (!n.indicator && n.heatW > 0) after << three + l.czNew7Full(n.heatW);
  if (args_.isCenter) after << three + l.czNowCenter();
  meta_ = styledText(
      [kind = czToneLabel(l, n), tone = n.tone, after](const core::Ql& q) {
        QList<ui::TextSpan> meta{{kind, 800, q.dom(tone).text}};
        for (const QString& part : after) meta.append({part});
        return meta;
      },
      textStyleOf(kPanelMetaSize, 400, 1.4, 0, true), &core::Ql::muted);
  meta_->setObjectName(QStringLiteral("cz-detail-meta"));
  box->addWidget(meta_);
  box->addSpacing(kPanelMetaToTitleGap);

  const ui::TextStyle titleStyle =
      core::headStyle(wide ? kPanelTitleSizeWide : kPanelTitleSizeNarrow, {.height = 1.3});
  auto* title = new widgets::StyledText;
  title->setBuild([titleStyle, text = widgets::keepAll(n.title)](const core::Ql& ql) {
    return QList<widgets::Span>{{text, titleStyle.withColor(ql.ink)}};
  });
  title->setObjectName(QStringLiteral("cz-detail-title"));
  // An indicator has nothing to open, so its title is a heading; for other nodes the title does
  // the same as the read-all button.
  if (n.indicator) {
    title->setRole(ui::TapTarget::Role::heading);
  } else {
    title->setRole(ui::TapTarget::Role::link);
    title->setOnTap(args_.onOpen);
  }
  box->addWidget(title);
  if (n.currentStatus) {
    box->addSpacing(kPanelTitleToStatusGap);
    auto* status = styledText({{widgets::keepAll(*n.currentStatus)}},
                              textStyleOf(kPanelStatusSize, 400, 1.7, -0.1), &core::Ql::body, 3);
    status->setMaximumWidth(kPanelStatusMaxWidth);
    box->addWidget(status);
  }
  if (!n.indicator) {
    box->addSpacing(kPanelToButtonsGap);
    auto* buttons = new widgets::FlowBox(kPanelButtonGap, kPanelButtonGap);
    buttons->addWidget(new TrackButton(args_.tracked, args_.busy, args_.onTrack));
    buttons->addWidget(textButton(l.czReadAll(), "cz-open", args_.onOpen));
    if (!args_.isCenter)
      buttons->addWidget(textButton(l.czMakeCenter(), "cz-center", args_.onCenter));
    box->addWidget(buttons);
  }

  // Causes come before effects. Cards are made in this order with made_ as the index of the next
  // one, so the list must not change while cards are still to be made.
  if (args_.view) {
    for (data::MapEdge& e : args_.view->into(n.id)) links_.emplace_back(std::move(e), true);
    for (data::MapEdge& e : args_.view->outOf(n.id)) links_.emplace_back(std::move(e), false);
  }
  if (!links_.empty()) {
    box->addSpacing(wide ? kPanelToLinkedGapWide : kPanelToLinkedGapNarrow);
    auto* head = new QHBoxLayout;
    head->setSpacing(kLinkedHeadGap);
    auto* linked = styledText({{l.czLinked()}}, textStyleOf(kLinkedHeadingSize, 800, 0, -0.2),
                              &core::Ql::ink, 1);
    linked->setObjectName(QStringLiteral("cz-linked"));
    head->addWidget(linked);
    head->addWidget(styledText({{QString::number(links_.size())}},
                               textStyleOf(kLinkedCountSize, 700, 0, 0, true), &core::Ql::muted,
                               1));
    head->addStretch(1);
    box->addLayout(head);
    box->addSpacing(kLinkedHeadToCardsGap);
    // A single card takes the full width even in a wide panel.
    twoColumns_ = wide && links_.size() >= 2;
    cards_ = new QVBoxLayout;
    cards_->setSpacing(twoColumns_ ? kLinkedGridGap : kLinkedCardGap);
    box->addLayout(cards_);
    while (made_ < links_.size() && made_ < size_t(kLinkCardsAtOnce)) makeLinkCard();
    // The first block goes in before the panel is shown, so it needs neither a show() of its own
    // nor a change to the tab order.
    placeLinkCards();
  }
  box->addStretch(1);
  ui::setAccessibleRole(this, QAccessible::Grouping);
  setAccessibleName(n.title);
  setAccessibleDescription(metaText());
  // A panel whose cards are all in place needs no timer.
  if (complete()) return;
  // The last match is kept: it is the widget after which chainTabStops() hooks in the cards made
  // later.
  for (QWidget* w : findChildren<QWidget*>())
    if (w->focusPolicy() & Qt::TabFocus) lastTabStop_ = w;
  more_ = new QTimer(this);
  // An interval of zero fires once the waiting events are handled, so input and painting get their
  // turn between slices. As a child of the panel, the timer goes away with it.
  more_->setInterval(0);
  connect(more_, &QTimer::timeout, this, [this] { makeMoreLinkCards(); });
  more_->start();
}

// Makes the card for links_[made_] and adds it to the open block, starting one if needed. The
// caller must know that a link is left, as the index is not checked here.
CzLinkCard* CzDetailPanel::makeLinkCard() {
  if (!block_) {
    // The cards are placed in blocks: showing a card in a shown panel lays the whole page
    // out again, showing a block of them once does it once. A block of two columns lines up
    // with the others (the same stretch and gaps, whole rows only).
    block_ = new QWidget(this);
    if (twoColumns_) {
      auto* grid = new QGridLayout(block_);
      grid->setSpacing(kLinkedGridGap);
      grid->setColumnStretch(0, 1);
      grid->setColumnStretch(1, 1);
    } else {
      // Given block_ as its parent, the layout installs itself there, and layout() finds it on the
      // next line.
      new QVBoxLayout(block_);
      block_->layout()->setSpacing(kLinkedCardGap);
    }
    // Default margins would add to the gap between blocks and make the seams visible.
    block_->layout()->setContentsMargins(0, 0, 0, 0);
    blockCards_ = 0;
  }
  const auto& [edge, isCause] = links_[made_++];
  auto* card = new CzLinkCard(edge, args_.view, args_.node.id, isCause, args_.onPick, block_);
  // Fills the grid row by row: the fourth card (i = 3) goes to row 1, column 1, and the fifth to
  // row 2, column 0.
  const int i = blockCards_++;
  if (twoColumns_)
    static_cast<QGridLayout*>(block_->layout())->addWidget(card, i / 2, i % 2, Qt::AlignTop);
  else
    block_->layout()->addWidget(card);
  // Remembered because its width, once laid out, is what later cards are measured with.
  if (!firstCard_) firstCard_ = card;
  return card;
}

// Moves the open block into the panel's layout. Clearing block_ closes it, so the next
// makeLinkCard() starts another; without an open block nothing happens.
void CzDetailPanel::placeLinkCards() {
  QWidget* block = std::exchange(block_, nullptr);
  if (!block) return;
  placed_ = made_;
  const bool first = cards_->count() == 0;
  if (first) {
    cards_->addWidget(block);
    return;  // shown with the panel
  }
  // Laid out at the width the first block has, where its cards were measured.
  const QWidget* firstBlock = cards_->itemAt(0)->widget();
  // Until a widget has been given a size, its width is only Qt's default and not worth measuring
  // with.
  if (firstBlock->testAttribute(Qt::WA_Resized)) {
    const int w = firstBlock->width();
    block->resize(w, block->heightForWidth(w));
  }
  cards_->addWidget(block);
  // Qt keeps a child hidden if it is added after its parent was shown, so the block needs an
  // explicit show().
  block->show();
  // Left for the next timer turn, which puts the block's tab stops in order.
  unchained_ = block;
}

// Does one kind of work per timer turn, in this order: chain the block just placed, place a block
// that is ready, or make more cards. Returning after each keeps their costs from adding up in one
// turn.
void CzDetailPanel::makeMoreLinkCards() {
  if (QWidget* block = std::exchange(unchained_, nullptr)) {
    chainTabStops(block);  // a turn of its own: Qt's reordering walks the window's chain
    // Checked only after chaining, so the timer does not stop before the last block has its tab
    // order.
    if (complete()) more_->stop();
    return;
  }
  // A block is ready when it is full, or when no link is left to fill it.
  if (block_ && (blockCards_ >= kLinkCardsPerPlacing || made_ == links_.size())) {
    placeLinkCards();  // a turn of its own too: it lays the page out again
    return;
  }
  // Measured at the width the first card was given, which a shown panel has once laid out.
  const bool measure = firstCard_ && firstCard_->testAttribute(Qt::WA_Resized);
  // While the panel is hidden no layout is coming soon, so cards are made unmeasured instead of
  // waiting.
  if (!measure && isVisible()) return;  // laid out in this turn: measure from the next one
  QElapsedTimer slice;
  slice.start();
  // At least one card is made per turn, so work goes on even if that card uses up the budget. With
  // two columns a started row is finished past the budget: after the fifth card the sixth still
  // follows, if there is one and the block has room.
  do {
    // Measured here, so that a slice costs what its budget says and the layout that places
    // the cards finds their texts laid out.
    CzLinkCard* card = makeLinkCard();
    if (measure) {
      const int w = firstCard_->width();
      card->resize(w, card->heightForWidth(w));
    }
  } while (made_ < links_.size() && blockCards_ < kLinkCardsPerPlacing &&
           (slice.elapsed() < kLinkSliceMs || (twoColumns_ && blockCards_ % 2 == 1)));
}

void CzDetailPanel::chainTabStops(QWidget* block) {
  // A widget made inside a shown window joins the end of the window's tab chain: Tab goes
  // through the new cards right after the cards before them instead.
  // Qt's reordering walks the chain, so it is asked only where the order is wrong.
  const auto nextStop = [](QWidget* w) {
    // The chain is a ring through the whole window, so the search is bounded. If no stop turns up,
    // null differs from the wanted widget and the order is set anew.
    for (int i = 0; i < kTabLookAhead; ++i) {
      w = w->nextInFocusChain();
      if (w->focusPolicy() & Qt::TabFocus) return w;
    }
    return static_cast<QWidget*>(nullptr);
  };
  QWidget* previous = lastTabStop_;
  // Qt lists children in the order they were added, which here is the order of the cards.
  for (QWidget* w : block->findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    // Without an earlier stop in the panel there is nothing to hook on to, so the first one stays
    // where Qt put it.
    if (previous && nextStop(previous) != w) QWidget::setTabOrder(previous, w);
    previous = w;
  }
  // The next block continues from here; a block without tab stops leaves the value as it was.
  lastTabStop_ = previous;
}

QString CzDetailPanel::metaText() const { return meta_->text(); }

void CzDetailPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const core::Ql q = ql();
  p.setPen(QPen(q.line, kPanelBorderWidth));
  p.setBrush(q.bg);
  // The extra half pixel below the top strip gives the border's upper edge the same room as the
  // other sides.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, topMargin_ + 0.5, -0.5, -0.5), kPanelCornerRadius,
                    kPanelCornerRadius);
}

void CzDetailPanel::showEvent(QShowEvent* e) {
  Themed::showEvent(e);
  // Hiding and showing the same panel again does not repeat the announcement.
  if (announced_) return;
  announced_ = true;
  // No live regions in this toolkit: an alert on the new panel makes screen readers read it.
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void CzDetailPanel::changeEvent(QEvent* e) { Themed::changeEvent(e); }

}  // namespace causalmap
