/*
 * Shows one timeline record as a numbered list of parts: meta line, title, optional description,
 * then a label and one link per source. The constructor fixes the numbering, and painting, hit
 * testing, focus and accessibility all use it. buildTexts() fills the parts when first needed,
 * arrange() finds their places and the row's height, and both results are cached. built_ covers
 * the spans, while placedWidth_ and the kept heights cover the geometry. Code that reads parts_
 * must first go through buildTexts(), since the list may be empty after a release.
 */
#include "app/features/event/entry_row.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "app/features/event/sources.h"
#include "app/l10n/l.h"
#include "app/widgets/dates.h"
#include "app/widgets/keep_all.h"
#include "platform/ui/focus_ring.h"

namespace eventpage {
namespace {

using namespace metrics;

QList<widgets::Span> metaSpans(const core::Ql& ql, const l10n::L& l, const EntryRowArgs& a) {
  const ui::TextStyle meta = core::metaStyle(ql);
  QList<widgets::Span> spans;
  if (a.fresh)
    spans.append({l.trackNewMark() + QStringLiteral("  "),
                  meta.withWeight(800).withColor(a.quiet ? ql.muted : ql.gold)});
  const data::TimelineEntry& r = a.record;
  spans.append({widgets::formatEntryDate(a.locale, r.occurred_on, r.date_precision),
                meta.withWeight(700).withColor(ql.body)});
  // Only these two values are written out; with another value the line ends after the date.
  QString confidence;
  if (r.confidence == QLatin1String("confirmed")) confidence = l.conf_confirmed();
  if (r.confidence == QLatin1String("unverified")) confidence = l.conf_unverified();
  if (!confidence.isEmpty()) spans.append({QStringLiteral("  \u00B7  ") + confidence, meta});
  return spans;
}

QList<widgets::Span> linkSpans(const core::Ql& ql, const l10n::L& l, const data::Source& s) {
  QString text = sourceLabel(s);
  if (isArchived(s)) text += QStringLiteral(" \u00B7 ") + l.archived();
  const ui::TextStyle style{
      .pixelSize = kSourceLinkSize, .weight = 500, .lineHeight = 1.3, .color = ql.muted};
  return {{text, style.withUnderline()}};
}

}  // namespace

EntryRow::EntryRow(EntryRowArgs args, QWidget* parent) : Themed(parent), args_(std::move(args)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  const data::TimelineEntry& r = args_.record;
  // With a description and two sources the label is part 3, the links are 4 and 5, and the count
  // is 6. With neither, the count and firstLink_ are both 2 and label_ stays -1.
  partCount_ = 2 + (r.description.isEmpty() ? 0 : 1);
  if (!r.sources.isEmpty()) label_ = partCount_++;
  firstLink_ = partCount_;
  partCount_ += int(r.sources.size());
  ui::installAccessibility();
  // A row without links is skipped by Tab and needs no move events, which here serve the hand
  // cursor.
  if (sourceCount() > 0) {
    // Reached with Tab like the links it holds; it draws its own ring around the link.
    setFocusPolicy(Qt::TabFocus);
    ui::setFocusRingShown(this, false);
    setMouseTracking(true);
  }
  showFresh();
}

void EntryRow::buildTexts() const {
  if (built_) return;
  built_ = true;
  // A theme change keeps the parts and replaces only their spans. After a release the list is
  // empty, so paddings and line limits have to be set again too.
  if (parts_.empty()) {
    parts_.resize(size_t(partCount_));
    if (label_ >= 0) parts_[size_t(label_)].padding = kSourcesLabelPadding;
    for (int i = firstLink_; i < partCount_; ++i) {
      parts_[size_t(i)].padding = kSourceLinkPadding;
      parts_[size_t(i)].layout.setOptions({.maxLines = 1});
    }
  }
  const core::Ql ql = this->ql();
  const l10n::L& l = l10n::L::of();
  const data::TimelineEntry& r = args_.record;
  parts_[kMeta].layout.setSpans(metaSpans(ql, l, args_));
  const ui::TextStyle title = core::headStyle(
      kRowTitleSize, {.color = ql.ink, .height = 1.38, .weight = args_.major ? 800 : 700});
  parts_[kTitle].layout.setSpans({{widgets::keepAll(r.title), title}});
  if (!r.description.isEmpty())
    parts_[kTitle + 1].layout.setSpans(
        {{r.description,
          ui::TextStyle{.pixelSize = kRowDescriptionSize, .lineHeight = 1.7, .color = ql.body}}});
  if (label_ >= 0)
    parts_[size_t(label_)].layout.setSpans({{l.sourcesLabel(), core::metaStyle(ql)}});
  for (int i = 0; i < sourceCount(); ++i)
    parts_[size_t(firstLink_ + i)].layout.setSpans(linkSpans(ql, l, r.sources[i]));
}

// The reference is good until releaseText() empties the list.
const widgets::TextLayout& EntryRow::text(int i) const {
  buildTexts();
  return parts_[size_t(i)].layout;
}

void EntryRow::setFresh(bool fresh) {
  // Leaving early keeps changes() still, so a list has no reason to place its rows again.
  if (fresh == args_.fresh) return;
  args_.fresh = fresh;
  showFresh();
}

void EntryRow::showFresh() {
  // A fresh record with id "a1" makes the row findable as "new-a1"; the name is cleared when the
  // record stops being new.
  setObjectName(args_.fresh ? QStringLiteral("new-") + args_.record.id : QString());
  // The mark and the side margins follow.
  built_ = false;
  partsChanged();
}

void EntryRow::releaseText() {
  if (parts_.empty()) return;
  // The texts were most of a row's memory: each keeps its spans twice (as given and as laid
  // out), its style and the layouts kept for its widths.
  std::vector<Text>().swap(parts_);
  built_ = false;
  placedWidth_ = -1;
}

// Leaves the part's layout set for this width, so measuring has a side effect and painting must
// lay out again for the real box. Heights round up to whole pixels: 17.2 of text with 3 above and
// 3 below gives 24.
int EntryRow::textHeight(int i, int width) const {
  Text& t = parts_[size_t(i)];
  const QMarginsF& pad = t.padding;
  const qreal inner = width - pad.left() - pad.right();
  // Nothing fits in no width: one line, without laying the text out for it.
  if (inner <= 0) return int(std::ceil(t.layout.lineAdvance() + pad.top() + pad.bottom()));
  const QSizeF s = t.layout.layout(inner, layoutDirection());
  return int(std::ceil(s.height() + pad.top() + pad.bottom()));
}

// The width the part would take on one line, padding included. Links are capped, so a long source
// name cannot claim the whole row.
int EntryRow::naturalWidth(int i) const {
  const Text& t = parts_[size_t(i)];
  const int w = int(std::ceil(t.layout.naturalWidth() + t.padding.left() + t.padding.right()));
  return i >= firstLink_ ? std::min(kSourceMaxWidth, w) : w;
}

// Measuring and placing share this one walk, so the height reported for a width agrees with where
// the parts land at that width. Without apply, the stored rectangles stay untouched.
int EntryRow::arrange(int width, bool apply) const {
  buildTexts();
  const int inner = std::max(0, width - 2 * side());
  int y = kRowEdge;
  const auto put = [&](int i, int gap) {
    y += gap;
    const int h = textHeight(i, inner);
    if (apply) parts_[size_t(i)].rect = QRect(side(), y, inner, h);
    y += h;
  };
  put(kMeta, 0);
  put(kTitle, kRowTitleGap);
  if (!args_.record.description.isEmpty()) put(kTitle + 1, kRowTitleGap);
  if (label_ < 0) return y + kRowEdge;
  // The label and the links flow in reading order, wrapping onto further lines.
  y += kRowSourcesGap;
  // At least 1, so a row narrower than its margins still gives the links a positive width.
  const int flow = std::max(1, inner);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  int x = 0, line = 0, lineH = 0;
  for (int i = label_; i < partCount_; ++i) {
    const int iw = std::min(naturalWidth(i), flow);
    const int ih = textHeight(i, iw);
    // With 200 to fill, a spacing of 10 and parts 80, 90 and 60 wide, the second ends at 180 and
    // stays; the third would end at 250 and starts a new line. The first part never wraps, so no
    // empty line comes before it.
    if (i > label_ && x + iw > flow) {
      x = 0;
      line += lineH + kSourceLineSpacing;
      lineH = 0;
    }
    // Right-to-left mirrors the place within the line: at x = 90 a part 60 wide lands at 200 - 90
    // - 60 = 50.
    if (apply) parts_[size_t(i)].rect = QRect(side() + (rtl ? flow - x - iw : x), y + line, iw, ih);
    x += iw + kSourceSpacing;
    lineH = std::max(lineH, ih);
  }
  return y + line + lineH + kRowEdge;
}

// Does nothing when the rectangles already fit the current width. Changes and releases set
// placedWidth_ to -1 to force a new walk.
void EntryRow::placeTexts() const {
  if (placedWidth_ == width()) return;
  arrange(width(), true);
  placedWidth_ = width();
}

QRect EntryRow::rectOf(int i) const {
  placeTexts();
  return parts_[size_t(i)].rect;
}

std::vector<std::pair<const widgets::TextLayout*, qreal>> EntryRow::texts() const {
  buildTexts();
  placeTexts();
  std::vector<std::pair<const widgets::TextLayout*, qreal>> out;
  for (const Text& t : parts_)
    out.emplace_back(&t.layout,
                     std::max<qreal>(0, t.rect.width() - t.padding.left() - t.padding.right()));
  return out;
}

int EntryRow::heightForWidth(int width) const {
  // The search stops at the matching slot, or at the last one, which holds the oldest width and is
  // overwritten. Moving the slot to the front keeps the order by use: with 300, 280, 500 kept,
  // asking for 400 gives 400, 300, 280, 500, and asking for 280 then gives 280, 400, 300, 500.
  int i = 0;
  while (i < kKept - 1 && hfwWidth_[i] != width) ++i;
  if (hfwWidth_[i] != width) {
    hfwWidth_[i] = width;
    hfwHeight_[i] = arrange(width, false);
  }
  // The latest first.
  for (; i > 0; --i) {
    std::swap(hfwWidth_[i], hfwWidth_[i - 1]);
    std::swap(hfwHeight_[i], hfwHeight_[i - 1]);
  }
  return hfwHeight_[0];
}

// Wide enough for the widest stacked text or for the label and all links on a single line,
// whichever is more. The links are left out of the first loop because the sum below already covers
// them.
QSize EntryRow::sizeHint() const {
  buildTexts();
  int w = 0;
  for (int i = 0; i < (label_ < 0 ? partCount_ : label_); ++i) w = std::max(w, naturalWidth(i));
  int sources = 0;
  if (label_ >= 0)
    for (int i = label_; i < partCount_; ++i) sources += naturalWidth(i) + kSourceSpacing;
  w = std::max(w, sources) + 2 * side();
  return {w, heightForWidth(w)};
}

QSize EntryRow::minimumSizeHint() const { return {2 * side(), 0}; }

// Drops the geometry but not the spans: a caller whose change alters text or colour has to clear
// built_ first. Raising changes_ is what tells a list to place again from this row.
void EntryRow::partsChanged() {
  ++changes_;
  std::fill(std::begin(hfwWidth_), std::end(hfwWidth_), -1);
  placedWidth_ = -1;
  updateGeometry();
  update();
}

void EntryRow::themeChanged() {
  built_ = false;
  partsChanged();
}

bool EntryRow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ParentChange:
      // Built under other tokens: build again under the new parent's.
      if (built_) themeChanged();
      break;
    // A new font or direction can move line breaks and places, so the kept heights go before the
    // base class handles the event.
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
    case QEvent::LayoutDirectionChange:
      partsChanged();
      break;
    default:
      break;
  }
  return Themed::event(e);
}

void EntryRow::resizeEvent(QResizeEvent*) { placeTexts(); }

void EntryRow::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const core::Ql q = ql();
  if (highlighted()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(q.highlight);
    p.drawRoundedRect(QRectF(rect()), kRowHighlightRadius, kRowHighlightRadius);
  } else if (!args_.last) {
    p.fillRect(QRectF(0, height() - kRowDividerThickness, width(), kRowDividerThickness), q.line);
  }
  buildTexts();
  placeTexts();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (Text& t : parts_) {
    // Parts outside the area to repaint are skipped.
    if (!t.rect.intersects(e->rect())) continue;
    const QMarginsF& pad = t.padding;
    // The layout may still be set for a width that was only measured, so it is laid out again for
    // the box it is painted in.
    const QSizeF s = t.layout.layout(std::max<qreal>(0, t.rect.width() - pad.left() - pad.right()),
                                     layoutDirection());
    // Padding mirrors in right-to-left; a box taller than the text centres it.
    const qreal spare = t.rect.height() - s.height() - pad.top() - pad.bottom();
    t.layout.paint(p, QPointF(t.rect.x() + (rtl ? pad.right() : pad.left()),
                              t.rect.y() + pad.top() + std::max<qreal>(0, spare / 2)));
  }
  if (ring_ && hasFocus() && focused_ >= 0)
    ui::paintFocusRing(p, QRectF(parts_[size_t(firstLink_ + focused_)].rect));
}

ui::AccessibleParts::Part EntryRow::accessiblePart(int index) const {
  return {.role = index >= firstLink_ ? QAccessible::Link : QAccessible::StaticText,
          .text = text(index).plainText(),
          .rect = rectOf(index)};
}

int EntryRow::accessibleFocusPart() const { return focused_ < 0 ? -1 : firstLink_ + focused_; }

void EntryRow::pressAccessiblePart(int index) {
  if (index >= firstLink_) openLink(index - firstLink_);
}

void EntryRow::openLink(int index) {
  // Mouse, keyboard and accessibility presses all end here, so the range and the enabled state are
  // checked once for all of them.
  if (!isEnabled() || index < 0 || index >= sourceCount()) return;
  openSource(this, args_.record.sources[index]);
}

int EntryRow::linkAt(QPoint at) const {
  for (int i = 0; i < sourceCount(); ++i)
    if (rectOf(firstLink_ + i).contains(at)) return i;
  return -1;
}

// Takes a valid link number. The field is set before the notification, so a tool that asks back
// for the focused part gets the new link.
void EntryRow::moveFocus(int link) {
  focused_ = link;
  update();
  // A link the keyboard reaches is brought into view, as a focused widget is.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
      const QRect r = rectOf(firstLink_ + link);
      // The scroll area works in its content widget's coordinates. Half the link's size is added
      // to the margins because the point is the link's centre, and the whole link should show.
      const QPoint c = mapTo(area->widget(), r.center());
      area->ensureVisible(c.x(), c.y(), r.width() / 2 + kLinkVisibleMarginX,
                          r.height() / 2 + kLinkVisibleMarginY);
      break;
    }
  }
  ui::notifyPartFocus(this, firstLink_ + link);
}

bool EntryRow::focusNextPrevChild(bool next) {
  // Tab goes from link to link within the row before it leaves it.
  const int to = focused_ + (next ? 1 : -1);
  if (hasFocus() && focused_ >= 0 && to >= 0 && to < sourceCount()) {
    ring_ = true;
    moveFocus(to);
    return true;
  }
  return Themed::focusNextPrevChild(next);
}

void EntryRow::focusInEvent(QFocusEvent* e) {
  const Qt::FocusReason reason = e->reason();
  // Starts from the link focused last, or the first if there was none. The inner max keeps the
  // upper bound from falling below the lower one, which clamp does not allow.
  int to = std::clamp(focused_, 0, std::max(0, sourceCount() - 1));
  if (reason == Qt::TabFocusReason) to = 0;
  if (reason == Qt::BacktabFocusReason) to = sourceCount() - 1;
  // The ring shows for the keyboard, never after a click; back to the window, it comes back.
  if (reason != Qt::ActiveWindowFocusReason)
    ring_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason;
  Themed::focusInEvent(e);
  // Only an arrival by Tab scrolls the link into view. A click or a return to the window must not
  // move the page.
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
    moveFocus(to);
    return;
  }
  focused_ = to;
  update();
  ui::notifyPartFocus(this, firstLink_ + to);
}

void EntryRow::focusOutEvent(QFocusEvent* e) {
  // focused_ is kept, so a later return without Tab resumes at the same link. A half-done press is
  // dropped, so a release after losing focus opens nothing.
  if (e->reason() != Qt::ActiveWindowFocusReason) ring_ = false;
  pressed_ = -1;
  update();
  Themed::focusOutEvent(e);
}

void EntryRow::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  // The keypad's Enter carries the keypad modifier, so that one is let through; other modifiers
  // leave the key to the base class. Auto-repeat is refused so that holding the key opens the link
  // once.
  if (focused_ >= 0 && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) &&
      !(e->modifiers() & ~Qt::KeypadModifier) && !e->isAutoRepeat()) {
    openLink(focused_);
    return;
  }
  Themed::keyPressEvent(e);
}

void EntryRow::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton ? linkAt(e->position().toPoint()) : -1;
  // Elsewhere the click is the page's.
  if (pressed_ < 0) Themed::mousePressEvent(e);
}

void EntryRow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || pressed_ < 0) return Themed::mouseReleaseEvent(e);
  const int link = pressed_;
  pressed_ = -1;
  // Press and release must be on the same link: pressing the first and letting go over the second,
  // or beside it, opens nothing.
  if (linkAt(e->position().toPoint()) == link) openLink(link);
}

void EntryRow::mouseMoveEvent(QMouseEvent* e) {
  const bool over = linkAt(e->position().toPoint()) >= 0;
  // The attribute tells whether a cursor is already set, so the cursor changes only when the
  // pointer crosses a link's edge and not on each move.
  if (over != testAttribute(Qt::WA_SetCursor)) {
    if (over)
      setCursor(Qt::PointingHandCursor);
    else
      unsetCursor();
  }
  Themed::mouseMoveEvent(e);
}

void EntryRow::leaveEvent(QEvent* e) {
  unsetCursor();
  Themed::leaveEvent(e);
}

}  // namespace eventpage
