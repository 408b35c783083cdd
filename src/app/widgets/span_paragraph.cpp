/*
 * Joins styled spans into one text layout and maps pointer positions back to the span they hit.
 * themeChanged rebuilds spans, offsets and formats together, and lay breaks the text into lines
 * for a width. Painting, measuring and hit testing share that one layout, so each of them calls
 * lay with its own width first. Links are run from a copy of their handler, since a handler may
 * replace spans_.
 */
#include "app/widgets/span_paragraph.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLine>
#include <cmath>

#include "platform/ui/accessibility.h"

namespace widgets {

SpanParagraph::SpanParagraph(Build build, QWidget* parent)
    : Themed(parent), build_(std::move(build)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setMouseTracking(true);
  ui::setAccessibleRole(this, QAccessible::StaticText);
  // Does the first build; without it the paragraph would have no spans, name or focus policy.
  themeChanged();
}

QString SpanParagraph::text() const {
  QString out;
  for (const LinkedSpan& s : spans_) out += s.span.text;
  return out;
}

int SpanParagraph::linkCount() const {
  int n = 0;
  for (const LinkedSpan& s : spans_) n += s.onTap ? 1 : 0;
  return n;
}

// The first span sets the line step for the whole paragraph, whatever styles follow. With no spans
// the step is 16.
qreal SpanParagraph::advance() const {
  if (spans_.isEmpty()) return 16;
  return spans_.first().span.style.lineAdvance();
}

void SpanParagraph::themeChanged() {
  spans_ = build_ ? build_(ql()) : QList<LinkedSpan>{};
  starts_.clear();
  QString shown;
  QList<QTextLayout::FormatRange> formats;
  const QColor fallback = ql().muted;
  for (const LinkedSpan& s : spans_) {
    // Offsets count QString units, as the layout's cursors do: spans "Read " and "terms" start at
    // 0 and 5.
    starts_ << int(shown.size());
    QTextLayout::FormatRange range;
    range.start = int(shown.size());
    range.length = int(s.span.text.size());
    range.format.setFont(s.span.style.font());
    range.format.setForeground(s.span.style.color.value_or(fallback));
    if (s.span.style.underline) {
      range.format.setFontUnderline(true);
      range.format.setUnderlineColor(s.underline.value_or(s.span.style.color.value_or(fallback)));
    }
    formats << range;
    shown += s.span.text;
  }
  layout_.setText(shown);
  if (!spans_.isEmpty()) layout_.setFont(spans_.first().span.style.font());
  layout_.setFormats(formats);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(layoutDirection());
  option.setAlignment(Qt::AlignLeading);
  layout_.setTextOption(option);
  // Forces the next lay to break lines again, even at an unchanged width.
  laidWidth_ = -1;
  setAccessibleName(text());
  setFocusPolicy(linkCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
  updateGeometry();
  update();
}

void SpanParagraph::changeEvent(QEvent* e) {
  Themed::changeEvent(e);
  // Direction and fonts are stored in the layout's option and formats, so a change of either needs
  // a full rebuild.
  if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::FontChange) themeChanged();
}

qreal SpanParagraph::lay(qreal width) const {
  const qreal step = advance();
  if (width == laidWidth_) return layout_.lineCount() * step;
  laidWidth_ = width;
  layout_.beginLayout();
  qreal y = 0;
  for (;;) {
    QTextLine line = layout_.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y + (step - line.height()) / 2));
    y += step;
  }
  layout_.endLayout();
  return y;
}

QSize SpanParagraph::sizeHint() const { return {300, heightForWidth(300)}; }

int SpanParagraph::heightForWidth(int width) const {
  return int(std::ceil(lay(std::max(1, width))));
}

// Searches from the last span back, so of spans sharing a start the later wins and an empty one is
// passed over. With starts 0 and 5 and lengths 5 and 5, cursor 7 gives span 1 and cursor 10 gives
// -1.
int SpanParagraph::spanAtCursor(int cursor) const {
  for (int i = int(starts_.size()) - 1; i >= 0; --i)
    if (cursor >= starts_[i]) return cursor < starts_[i] + spans_[i].span.text.size() ? i : -1;
  return -1;
}

int SpanParagraph::linkAt(QPointF point) const {
  if (linkCount() == 0) return -1;
  // A size query may have left the lines broken for another width, so they are laid at the real
  // one before being hit-tested.
  lay(std::max(1, width()));
  const qreal step = advance();
  for (int i = 0; i < layout_.lineCount(); ++i) {
    const QTextLine line = layout_.lineAt(i);
    // Undoes the centring offset from lay, so the slots of neighbouring lines meet without gaps.
    const qreal top = line.y() - (step - line.height()) / 2;
    if (point.y() < top || point.y() >= top + step) continue;
    const QRectF r = line.naturalTextRect();
    // Beside the text but level with it counts as no link; otherwise the nearest character would
    // be taken.
    if (point.x() < r.left() || point.x() > r.right()) return -1;
    const int span = spanAtCursor(line.xToCursor(point.x(), QTextLine::CursorOnCharacter));
    return span >= 0 && spans_[span].onTap ? span : -1;
  }
  return -1;
}

QPointF SpanParagraph::spanCenter(int index) const {
  if (index < 0 || index >= spans_.size()) return {};
  lay(std::max(1, width()));
  const int start = starts_[index];
  for (int i = 0; i < layout_.lineCount(); ++i) {
    const QTextLine line = layout_.lineAt(i);
    if (start < line.textStart() || start >= line.textStart() + line.textLength()) continue;
    // A span that wraps is cut at the end of this line, so the centre lies on its first piece and
    // not between two lines.
    const int end = std::min<int>(start + int(spans_[index].span.text.size()),
                                  line.textStart() + line.textLength());
    const qreal a = line.cursorToX(start), b = line.cursorToX(end);
    return {(a + b) / 2, line.y() + line.height() / 2};
  }
  return {};
}

void SpanParagraph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  lay(std::max(1, width()));
  p.setPen(ql().muted);
  layout_.draw(&p, QPointF(0, 0));
}

void SpanParagraph::mouseMoveEvent(QMouseEvent* e) {
  setCursor(linkAt(e->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SpanParagraph::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int span = linkAt(e->position());
  if (span < 0) return;
  auto onTap = spans_[span].onTap;  // the tap may rebuild this paragraph
  onTap();
}

void SpanParagraph::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    for (const LinkedSpan& s : spans_) {
      if (!s.onTap) continue;
      // Copied because the handler may rebuild spans_, which would destroy the function while it
      // runs; the return then leaves the loop before it touches the list again.
      auto onTap = s.onTap;
      onTap();
      return;
    }
  }
  // Other keys, and these three when there is no link, go on to the default handling.
  QWidget::keyPressEvent(e);
}

}  // namespace widgets
