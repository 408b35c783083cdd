/*
 * Shows one event line of the mini window as text labels over painted fills and rules. New data
 * enters through setRowData, which compares it with the old and can start three timed runs: a
 * flash, a fade of the fills and rules, and a count. A run is only a start time, and its present
 * value is worked out from the clock whenever it is asked for. One repeating timer asks for
 * repaints while a run lasts and is dropped when none is left. fill writes the labels' texts and
 * ends in arrange, which needs those texts to measure widths.
 */
#include "app/desktop/mini/mini_row.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/core/theme.h"
#include "app/data/inputs.h"
#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_style.h"
#include "app/widgets/styled_text.h"
#include "platform/services/clock.h"
#include "platform/ui/reduced_motion.h"

namespace desktop::mini {

using namespace metrics;

namespace {

constexpr int kRowFrameMs = 16;

// y of a cubic Bézier from (0,0) to (1,1) with control points (a, b) and (c, d), at x = t.
double cubicAt(double a, double b, double c, double d, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const auto at = [](double p1, double p2, double m) {
    return 3 * p1 * (1 - m) * (1 - m) * m + 3 * p2 * (1 - m) * m * m + m * m * m;
  };
  // x rises with the parameter m while a and c lie in 0..1, so halving the interval 40 times finds
  // the m whose x is t; y is then read there. easeOut(0.5) stops near m = 0.626 and gives about
  // 0.68.
  double lo = 0, hi = 1;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    if (at(a, c, mid) < t) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return at(b, d, (lo + hi) / 2);
}

QColor shareOf(QColor color, double share) {
  color.setAlphaF(color.alphaF() * std::clamp(share, 0.0, 1.0));
  return color;
}

}  // namespace

ui::TextStyle miniStyle(double size, int weight, double lineHeight, const QColor& color) {
  ui::TextStyle s;
  s.family = QString::fromLatin1(core::kFontFamily);
  s.pixelSize = size;
  s.weight = weight;
  s.lineHeight = lineHeight;
  s.color = color;
  return s;
}

widgets::StyledText* miniOneLine(QWidget* parent) {
  auto* t = new widgets::StyledText(parent);
  t->setOptions({.maxLines = 1});
  return t;
}

double easeOut(double t) { return cubicAt(0.0, 0.0, 0.58, 1.0, t); }
double easeOutCubic(double t) { return cubicAt(0.215, 0.61, 0.355, 1.0, t); }

double rowHeight(double fontSize, bool secondLine) {
  // arrange gives the second line the same 1.1, so change both together; at size 10 it adds 11 px.
  return miniRowHeight(fontSize) + (secondLine ? 1.1 * fontSize : 0);
}

Row::Row(RowData rowData, QWidget* parent)
    : Themed(parent, Role::button), rowData_(std::move(rowData)) {
  setOverlayEnabled(false);
  setMouseTracking(true);
  rank_ = miniOneLine(this);
  title_ = miniOneLine(this);
  sub_ = miniOneLine(this);
  tag_ = miniOneLine(this);
  mark_ = miniOneLine(this);
  // "▲3" reads the same way round in every language.
  mark_->setLayoutDirection(Qt::LeftToRight);
  mark_->setObjectName(QStringLiteral("mini-move-") + rowData_.line.id);
  // Start and target are equal at first, so a new row neither fades nor counts in; only the flash
  // can play.
  decorFrom_ = decorTo_ = decorTarget();
  if (rowData_.line.count) countFrom_ = countTo_ = double(*rowData_.line.count);
  fill();
  if (shouldFlash()) startFlash();
}

Row::~Row() = default;

bool Row::showsSecondLine() const { return rowData_.twoLines && rowData_.line.sub.has_value(); }

int Row::rowHeight() const {
  return int(std::lround(mini::rowHeight(rowData_.fontSize, showsSecondLine())));
}

QSize Row::sizeHint() const { return QSize(kRowHintWidth, rowHeight()); }

bool Row::highlighted() const {
  const Line& l = rowData_.line;
  return l.changed && l.move && !l.solemn && rowData_.highlight != QLatin1String("none");
}

bool Row::shouldFlash() const { return highlighted() && !ui::reducedMotion(); }

Row::Decor Row::decorTarget() const {
  const bool box = highlighted() && rowData_.highlight == QLatin1String("normal");
  Decor d;
  d.background = highlighted() ? 1 : 0;
  // The top rule also parts a row from the one above, so the first row has it only when boxed.
  d.top = box || !rowData_.first ? 1 : 0;
  d.sides = box ? 1 : 0;
  return d;
}

qint64 Row::nowMs() const { return data::clockOf(this).nowMicros() / 1000; }

Row::Decor Row::decorNow() const {
  if (!decorStart_) return decorTo_;
  const double t = std::clamp(double(nowMs() - *decorStart_) / kDecorMs, 0.0, 1.0);
  const auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return {mix(decorFrom_.background, decorTo_.background), mix(decorFrom_.top, decorTo_.top),
          mix(decorFrom_.sides, decorTo_.sides)};
}

double Row::countNow() const {
  if (!countStart_) return countTo_;
  const double t = std::clamp(double(nowMs() - *countStart_) / kCountMs, 0.0, 1.0);
  // Half-way through, a run from 0 to 1000 already stands near 875.
  return countFrom_ + (countTo_ - countFrom_) * easeOutCubic(t);
}

double Row::flashOpacity() const {
  if (!flashStart_) return 0;
  const double t = double(nowMs() - *flashStart_) / kFlashMs;
  if (t >= 1) return 0;
  // Falls from 0.5 to 0, fast at first: about 0.16 at half time.
  return (1 - easeOut(std::max(0.0, t))) * 0.5;
}

QColor Row::background() const { return shareOf(ql().highlight, decorNow().background); }
QColor Row::topRule() const { return shareOf(ql().line, decorNow().top); }
QColor Row::sideRule() const { return shareOf(ql().line, decorNow().sides); }

QString Row::secondLineText() const {
  const Line& l = rowData_.line;
  // Without a count, a formatter or motion, the ready-made text is used.
  if (l.count && l.subOf && !ui::reducedMotion())
    return l.subOf(qint64(std::round(countNow())));  // halves away from zero
  return l.sub.value_or(QString());
}

void Row::setRowData(RowData rowData) {
  const Line old = std::move(rowData_.line);
  rowData_ = std::move(rowData);
  const Line& now = rowData_.line;
  const bool reduced = ui::reducedMotion();
  // A refresh that brings the same move and steps does not flash again. shouldFlash reads
  // rowData_, so it must already hold the new data.
  if ((now.move != old.move || now.steps != old.steps) && shouldFlash()) startFlash();
  const Decor target = decorTarget();
  if (target.background != decorTo_.background || target.top != decorTo_.top ||
      target.sides != decorTo_.sides) {
    // decorNow has to be read before the target and start time change: a fade cut short at 0.4
    // then goes on from 0.4 without a jump.
    decorFrom_ = reduced ? target : decorNow();
    decorTo_ = target;
    decorStart_.reset();
    if (!reduced) decorStart_ = nowMs();
  }
  // Compared with the target, not the number on show, so a repeated count leaves a running one
  // alone.
  if (now.count && double(*now.count) != countTo_) {
    countFrom_ = countNow();
    countTo_ = double(*now.count);
    countStart_.reset();
    if (!reduced && now.subOf) countStart_ = nowMs();
  }
  fill();
  if (decorStart_ || countStart_) ensureFrames();
  update();
}

void Row::startFlash() {
  flashStart_ = nowMs();
  ensureFrames();
}

void Row::ensureFrames() {
  // The runs share one timer; a run that starts while it exists just joins.
  if (!frame_) frame_ = data::clockOf(this).repeating(kRowFrameMs, [this] { frame(); });
}

void Row::frame() {
  const qint64 now = nowMs();
  if (flashStart_ && now - *flashStart_ >= kFlashMs) flashStart_.reset();
  if (decorStart_ && now - *decorStart_ >= kDecorMs) decorStart_.reset();
  // Noted before the reset below, so the last frame still writes the final number.
  const bool counting = countStart_.has_value();
  if (countStart_ && now - *countStart_ >= kCountMs) countStart_.reset();
  if (counting) {
    const QString text = secondLineText();
    // Several frames can round to the same number; the label is rebuilt only when its text
    // differs.
    if (text != sub_->text()) {
      const double x = rowData_.fontSize;
      sub_->setBuild([text, x](const core::Ql& q) {
        return QList<widgets::Span>{{text, miniStyle(0.82 * x, 400, 1.3, q.muted)}};
      });
    }
  }
  update();
  if (!flashStart_ && !decorStart_ && !countStart_) frame_.reset();
}

void Row::fill() {
  const Line& l = rowData_.line;
  const double x = rowData_.fontSize;
  setAccessibleName(l.title);
  setOnTap([this, id = l.id] {
    if (Desktop* d = Desktop::of(this)) d->openEvent(id);
  });

  rank_->setVisible(l.rank.has_value());
  if (l.rank) {
    const QString text = QString::number(*l.rank);
    rank_->setBuild([text, x](const core::Ql& q) {
      ui::TextStyle s = miniStyle(x, 800, 1.2, q.ink);
      s.tabular = true;
      return QList<widgets::Span>{{text, s}};
    });
  }
  const QString title = l.title;
  // The underline is fixed at this moment, which is why enterEvent and leaveEvent call fill again.
  const bool hover = isHovered();
  title_->setBuild([title, x, hover](const core::Ql& q) {
    ui::TextStyle s = miniStyle(x, 600, 1.3, q.ink).withSpacing(-0.02 * x);
    s.underline = hover;
    return QList<widgets::Span>{{title, s}};
  });
  sub_->setVisible(showsSecondLine());
  if (showsSecondLine()) {
    const QString text = secondLineText();
    sub_->setBuild([text, x](const core::Ql& q) {
      return QList<widgets::Span>{{text, miniStyle(0.82 * x, 400, 1.3, q.muted)}};
    });
  }
  tag_->setVisible(l.tag.has_value());
  if (l.tag) {
    const QString text = *l.tag;
    const bool solemn = l.solemn;
    tag_->setBuild([text, x, solemn](const core::Ql& q) {
      return QList<widgets::Span>{{text, solemn ? miniStyle(0.8 * x, 600, 1.2, q.muted)
                                                : miniStyle(0.8 * x, 800, 1.2, q.gold)}};
    });
  }
  // Unlike highlighted, this ignores `changed`: the mark can stay on a row that has no tint or
  // flash.
  const bool marked = l.move && !l.solemn && rowData_.highlight != QLatin1String("none");
  mark_->setVisible(marked);
  if (marked) {
    const RankMove move = *l.move;
    // The arrow tells the direction, so steps of -3 show as 3.
    const QString steps = QString::number(std::abs(l.steps));
    const QString newTag = rowData_.newTag;
    mark_->setBuild([move, steps, newTag, x](const core::Ql& q) {
      QString text;
      QColor color;
      switch (move) {
        case RankMove::fresh:
          text = newTag;
          color = q.gold;
          break;
        case RankMove::down:
          text = QStringLiteral("▼") + steps;
          color = q.muted;
          break;
        case RankMove::up:
          text = QStringLiteral("▲") + steps;
          color = q.ink;
          break;
      }
      ui::TextStyle s = miniStyle(0.8 * x, 800, 1.2, color);
      s.tabular = true;
      return QList<widgets::Span>{{text, s}};
    });
  }
  arrange();
}

void Row::themeChanged() {
  fill();
  update();
}

void Row::resizeEvent(QResizeEvent*) { arrange(); }

void Row::arrange() {
  const double x = rowData_.fontSize;
  const qreal w = width(), h = height();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Boxes are placed from the start edge, then mirrored in a right-to-left window.
  const auto place = [&](QWidget* child, qreal start, qreal top, qreal width, qreal height) {
    // In a row 300 wide, a box 20 wide at start 10 lands at 270 when mirrored.
    const qreal left = rtl ? w - start - width : start;
    child->setGeometry(QRectF(left, top, width, height).toAlignedRect());
  };
  qreal start = kRowInset, end = w - kRowInset;
  // isVisibleTo also holds while the row itself is not shown yet, when isVisible would be false.
  if (rank_->isVisibleTo(this)) {
    const qreal rh = 1.2 * x;
    // A width of 1.35 sizes, whatever the number, lines up the titles of ranked rows.
    place(rank_, start, (h - rh) / 2, 1.35 * x, rh);
    start += 1.35 * x + kRowRankGap;
  }
  const qreal small = 1.2 * 0.8 * x;
  // The end side fills from the edge inwards, mark then tag, each moving `end`; the title gets
  // what remains.
  if (mark_->isVisibleTo(this)) {
    const qreal mw = mark_->sizeHint().width();
    place(mark_, end - mw, (h - small) / 2, mw, small);
    end -= mw + kRowTagGap;
  }
  if (tag_->isVisibleTo(this)) {
    const qreal tw = tag_->sizeHint().width();
    place(tag_, end - tw, (h - small) / 2, tw, small);
    end -= tw + kRowTagGap;
  }
  const qreal th = 1.3 * x, sh = showsSecondLine() ? 1.1 * x : 0;
  // Title and second line are centred as one block: at size 10 in a height of 40 they take 13 + 11
  // and start at 8.
  const qreal top = (h - th - sh) / 2;
  const qreal cw = std::max<qreal>(0, end - start);
  place(title_, start, top, cw, th);
  if (sh > 0) place(sub_, start, top + th, cw, sh);
}

void Row::enterEvent(QEnterEvent* e) {
  Themed::enterEvent(e);
  fill();
}

void Row::leaveEvent(QEvent* e) {
  Themed::leaveEvent(e);
  fill();
}

void Row::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF r = rect();
  // Order matters: tint first, flash over it, rules last so that neither covers them.
  p.fillRect(r, background());
  if (const double flash = flashOpacity(); flash > 0)
    p.fillRect(r, shareOf(QColor::fromRgba(kFlashTint), flash));
  const QColor top = topRule(), sides = sideRule();
  if (top.alpha() > 0) p.fillRect(QRectF(0, 0, r.width(), kRowRuleWidth), top);
  if (sides.alpha() > 0) {
    p.fillRect(QRectF(0, 0, kRowRuleWidth, r.height()), sides);
    p.fillRect(QRectF(r.width() - kRowRuleWidth, 0, kRowRuleWidth, r.height()), sides);
    p.fillRect(QRectF(0, r.height() - kRowRuleWidth, r.width(), kRowRuleWidth), sides);
  }
}

}  // namespace desktop::mini
