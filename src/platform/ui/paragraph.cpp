/*
 * Turns styled spans into positioned text lines, cuts them to a line limit, and draws them.
 * layout() asks laidFor() for a width; that looks in the small laid_ store, then tries the shared
 * one-line layout made by naturalWidth(), and otherwise calls build(). The result is copied into
 * the current fields, which draw(), lineCount() and shownText() read, so layout() has to come
 * before draw(). The const measuring methods fill the mutable stores as well, which makes a later
 * layout() at the same width cheap.
 */
#include "platform/ui/paragraph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <cmath>

namespace ui {
namespace {

constexpr qreal kUnbounded = 1e6;
const QChar kEllipsis(0x2026);
qint64 gBuilds = 0;

// Fields the span leaves unset stay out of the format, so the layout's base font and the painter's
// pen apply there.
QTextCharFormat formatOf(const TextSpan& span) {
  QTextCharFormat f;
  if (span.weight) f.setFontWeight(std::clamp(*span.weight, 100, 900));
  if (span.color) f.setForeground(*span.color);
  if (span.underline) f.setFontUnderline(*span.underline);
  if (span.pixelSize) f.setFontPointSize(pointsForPixels(*span.pixelSize));
  if (span.letterSpacing) {
    // Without this type Qt would read the spacing as a percentage instead of a distance.
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(*span.letterSpacing);
  }
  return f;
}

// Formats of the spans over text[from, to), shifted to start at 0; `extra` more characters
// (an ellipsis) take the format of the character before them.
QList<QTextLayout::FormatRange> formatsFor(const QList<TextSpan>& spans, int from, int to,
                                           int extra = 0) {
  QList<QTextLayout::FormatRange> out;
  int pos = 0;
  for (const TextSpan& span : spans) {
    // For spans of 6 and 5 characters and the range 4 to 9, the first gives start 0, length 2 and
    // the second start 2, length 3. An extra of 1 makes that last length 4.
    const int start = std::max(pos, from);
    const int end = std::min<int>(pos + span.text.size(), to);
    pos += span.text.size();
    if (end <= start) continue;
    out.append({start - from, end - start, formatOf(span)});
  }
  if (extra > 0 && !out.isEmpty()) out.last().length += extra;
  return out;
}

// Moves a position inside a surrogate pair or combining sequence back to its start, so a cut does
// not split a visible character; a position on a boundary is kept.
int previousGrapheme(const QString& text, int pos) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(pos);
  if (finder.isAtBoundary()) return pos;
  const int p = finder.toPreviousBoundary();
  return p < 0 ? 0 : p;
}

}  // namespace

struct Paragraph::Built {
  QTextLayout main;
  // Less than the line count of `main` once truncated: the lines from the cut one on stay laid out
  // but are not drawn.
  int mainLines = 0;                  // lines of `main` drawn
  std::unique_ptr<QTextLayout> tail;  // the cut last line, when truncated
  QString shown;
  qreal usedWidth = 0;
  qreal height = 0;
  qreal lineWidth = 0;  // what the lines were laid out in
  qreal slack = 0;      // share of a wider box the alignment puts before the line: 0, 0.5, 1
};

Paragraph::Paragraph(QList<TextSpan> spans, TextStyle base, ParagraphOptions options)
    : spans_(std::move(spans)), base_(std::move(base)), options_(options) {}

QString Paragraph::text() const {
  QString out;
  for (const auto& s : spans_) out += s.text;
  return out;
}

namespace {

struct Setup {
  QFont font;
  QTextOption option;
  qreal advance = 0;  // 0: each line's own height
};

Setup setupFor(const TextStyle& base, const QList<TextSpan>& spans, const ParagraphOptions& options,
               const QString& text, bool wrap) {
  Setup s;
  s.font = base.font();
  Qt::LayoutDirection dir = options.direction;
  if (dir == Qt::LayoutDirectionAuto) {
    dir = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  }
  s.option.setTextDirection(dir);
  // Qt's text layout takes left and right as they are: leading and trailing are resolved here.
  s.option.setAlignment(QStyle::visualAlignment(dir, options.alignment & Qt::AlignHorizontal_Mask));
  s.option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  s.option.setUseDesignMetrics(true);
  if (base.lineHeight > 0) {
    qreal px = base.pixelSize;
    // The largest size in the paragraph sets the advance of every line: base 16 with a span of 20
    // and a factor of 1.5 gives 30. oneLineHeight() follows the same rule and must stay in step.
    for (const auto& span : spans) px = std::max(px, span.pixelSize.value_or(0));
    s.advance = px * base.lineHeight;
  }
  return s;
}

// Lays out all lines of `layout` at `width`, from y; returns the y after the last line.
qreal layLines(QTextLayout& layout, const Setup& s, qreal width, qreal y, int maxLines = 0) {
  layout.setFont(s.font);
  layout.setTextOption(s.option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  for (int n = 0; maxLines <= 0 || n < maxLines; ++n) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (s.advance > 0) {
      line.setPosition({0, y + (s.advance - line.height()) / 2});
      y += s.advance;
    } else {
      line.setPosition({0, y});
      y += line.height();
    }
  }
  layout.endLayout();
  return y;
}

qreal oneLineWidth(const QString& text, const QList<QTextLayout::FormatRange>& formats,
                   const Setup& s) {
  QTextLayout l(text);
  l.setFormats(formats);
  Setup one = s;
  one.option.setWrapMode(QTextOption::NoWrap);
  layLines(l, one, kUnbounded, 0, 1);
  return l.lineCount() ? l.lineAt(0).naturalTextWidth() : 0;
}

}  // namespace

std::shared_ptr<Paragraph::Built> Paragraph::build(const QString& text, qreal width) const {
  ++gBuilds;
  auto b = std::make_shared<Built>();
  const bool scale = options_.scaleDownToFit;
  // Scaled text is laid out unwrapped at its natural width, as for a negative width; laidFor()
  // works out the shrinking afterwards.
  const bool bounded = width >= 0 && !scale;
  const Setup s = setupFor(base_, spans_, options_, text, bounded);
  const qreal lineWidth = bounded ? width : std::ceil(naturalWidth());
  b->main.setText(text);
  b->main.setFormats(formatsFor(spans_, 0, text.size()));
  qreal y = layLines(b->main, s, lineWidth, 0);
  b->mainLines = b->main.lineCount();
  b->shown = text;
  const int max = scale ? 0 : options_.maxLines;
  if (max > 0 && b->mainLines > max) {
    // The last shown line is cut to fit with the ellipsis, on a layout of its own.
    const int start = b->main.lineAt(max - 1).textStart();
    const QString suffix = options_.ellipsis ? QString(kEllipsis) : QString();
    // Measures the candidate together with its suffix and in its own formats, since the ellipsis
    // takes room and spans differ in width.
    const auto fits = [&](int cut) {
      const QString t = text.mid(start, cut - start) + suffix;
      return oneLineWidth(t, formatsFor(spans_, start, cut, suffix.size()), s) <= lineWidth;
    };
    int lo = start, hi = text.size();
    while (lo < hi) {
      // Binary search for the longest cut that fits, with lo as the best so far. Rounding up keeps
      // a range of two from repeating: lo 10 and hi 11 try 11. A middle that falls back to lo on a
      // character boundary ends the search.
      const int mid = previousGrapheme(text, (lo + hi + 1) / 2);
      if (mid <= lo) {
        hi = lo;
        break;
      }
      if (fits(mid)) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    // Spaces before the cut are dropped so the ellipsis sits against the last word. If nothing
    // fits, cut stays at start and the tail is the suffix alone.
    int cut = previousGrapheme(text, lo);
    while (cut > start && text.at(cut - 1).isSpace()) --cut;
    const QString tailText = text.mid(start, cut - start) + suffix;
    b->tail = std::make_unique<QTextLayout>(tailText);
    b->tail->setFormats(formatsFor(spans_, start, cut, suffix.size()));
    b->mainLines = max - 1;
    y = 0;
    if (b->mainLines > 0) {
      const QTextLine last = b->main.lineAt(b->mainLines - 1);
      // The tail goes where the cut line began: with a limit of 3 lines and an advance of 30, two
      // full lines remain and y is 60.
      y = s.advance > 0 ? (b->mainLines) * s.advance : last.position().y() + last.height();
    }
    Setup one = s;
    // Unwrapped, so the tail cannot break again and lose its ellipsis to a second line.
    one.option.setWrapMode(QTextOption::NoWrap);
    y = layLines(*b->tail, one, lineWidth, y, 1);
    b->shown = text.left(start) + tailText;
  }
  qreal used = 0;
  for (int i = 0; i < b->mainLines; ++i) {
    used = std::max(used, b->main.lineAt(i).naturalTextWidth());
  }
  if (b->tail && b->tail->lineCount()) {
    used = std::max(used, b->tail->lineAt(0).naturalTextWidth());
  }
  // Capped because an ellipsis alone may be wider than a very narrow box.
  b->usedWidth = std::min(used, lineWidth);
  b->height = y;
  b->lineWidth = lineWidth;
  return b;
}

Paragraph::Laid Paragraph::laidFor(qreal width) const {
  for (int i = 0; i < kKept; ++i) {
    if (!laid_[i].built || laid_[i].width != width) continue;
    // Copied first, because the shift below overwrites its slot. The most recent width moves to
    // the front and the oldest is the one dropped.
    const Laid hit = laid_[i];
    for (int j = i; j > 0; --j) laid_[j] = laid_[j - 1];
    laid_[0] = hit;
    return hit;
  }
  Laid l;
  l.width = width;
  const bool scale = options_.scaleDownToFit;
  if (width == 0 && !scale) {
    // A probe at no width: nothing fits, and laying out a glyph per line helps nobody.
    l.size = QSizeF(0, oneLineHeight());
    return l;
  }
  // Must run before oneLine_ is tested, as the first call is what fills it.
  const qreal natural = naturalWidth();
  const bool reuse = oneLine_ && (scale || width < 0 || width >= natural);
  l.built = reuse ? oneLine_ : build(text(), width);
  l.truncated = l.built->tail != nullptr;
  const QSizeF size(l.built->usedWidth, l.built->height);
  if (scale && width > 0 && l.built->usedWidth > width) {
    // Text 200 wide in a width of 50 gets a scale of 0.25, and its height shrinks by the same
    // factor.
    l.scale = width / l.built->usedWidth;
  } else if (scale && width == 0 && l.built->usedWidth > 0) {
    l.scale = 0;
  }
  l.size = size * l.scale;
  // A reused one-line layout takes no slot, leaving both for widths that needed a build.
  if (!reuse) {
    for (int j = kKept - 1; j > 0; --j) laid_[j] = laid_[j - 1];
    laid_[0] = l;
  }
  return l;
}

void Paragraph::layout(qreal width) {
  // The flag is needed besides the width: the initial -2 is itself a valid unbounded request.
  if (laidOut_ && width == width_) return;
  const Laid l = laidFor(width);
  laidOut_ = true;
  width_ = width;
  built_ = l.built;
  size_ = l.size;
  scale_ = l.scale;
  truncated_ = l.truncated;
}

// natural_ is kept, so naturalWidth() returns early from then on and does not refill oneLine_;
// later layouts go through build() and the slots.
void Paragraph::release() {
  for (Laid& l : laid_) l = Laid{};
  oneLine_.reset();
  built_.reset();
  laidOut_ = false;
  width_ = -2;
}

qreal Paragraph::oneLineHeight() const {
  qreal px = base_.pixelSize;
  for (const auto& span : spans_) px = std::max(px, span.pixelSize.value_or(0));
  if (base_.lineHeight > 0) return px * base_.lineHeight;
  TextStyle tallest = base_;
  tallest.pixelSize = px;
  return QFontMetricsF(tallest.font()).height();
}

qint64 Paragraph::builds() { return gBuilds; }

int Paragraph::lineCount() const {
  if (!built_) return 0;
  return built_->mainLines + (built_->tail ? 1 : 0);
}

QString Paragraph::shownText() const { return built_ ? built_->shown : text(); }

qreal Paragraph::naturalWidth() const {
  if (natural_) return *natural_;
  // One pass on one line measures the text; when all of it fits there, that layout serves
  // every width at least as wide (placed by its alignment), so it is shaped only once.
  ++gBuilds;
  const QString t = text();
  const Setup s = setupFor(base_, spans_, options_, t, false);
  auto b = std::make_shared<Built>();
  b->main.setText(t);
  b->main.setFormats(formatsFor(spans_, 0, t.size()));
  b->main.setFont(s.font);
  b->main.setTextOption(s.option);
  b->main.setCacheEnabled(true);
  b->main.beginLayout();
  QTextLine line = b->main.createLine();
  qreal natural = 0;
  bool one = false;
  if (line.isValid()) {
    line.setLineWidth(kUnbounded);
    natural = line.naturalTextWidth();
    const qreal w = std::ceil(natural);
    constexpr qreal kProbe = 1000;
    line.setLineWidth(w + kProbe);
    const qreal far = line.cursorToX(line.textStart());
    line.setLineWidth(w);
    b->slack = (far - line.cursorToX(line.textStart())) / kProbe;
    b->lineWidth = w;
    b->usedWidth = natural;
    b->height = s.advance > 0 ? s.advance : line.height();
    line.setPosition({0, s.advance > 0 ? (s.advance - line.height()) / 2 : 0});
    // A second line means the first did not take the whole text, so this layout is discarded and
    // just the measured width is kept.
    one = !b->main.createLine().isValid();
  }
  b->main.endLayout();
  b->mainLines = 1;
  b->shown = t;
  natural_ = natural;
  if (one) oneLine_ = std::move(b);
  return natural;
}

// Leaves the current layout alone, so asking for a height does not change what is drawn.
qreal Paragraph::heightForWidth(qreal width) const { return laidFor(width).size.height(); }

void Paragraph::draw(QPainter& p, const QPointF& topLeft, const QColor& color) const {
  if (!built_ || scale_ <= 0) return;
  p.save();
  // The pen colours the spans that set no colour of their own.
  p.setPen(base_.color.value_or(color));
  p.translate(topLeft);
  // A one-line layout shown in a wider box moves as its alignment says.
  if (width_ > built_->lineWidth && !options_.scaleDownToFit)
    p.translate(built_->slack * (width_ - built_->lineWidth), 0);
  // Scaled after the move, so topLeft itself is not shrunk.
  if (scale_ != 1) p.scale(scale_, scale_);
  for (int i = 0; i < built_->mainLines; ++i) built_->main.lineAt(i).draw(&p, {0, 0});
  if (built_->tail) built_->tail->draw(&p, {0, 0});
  p.restore();
}

}  // namespace ui
