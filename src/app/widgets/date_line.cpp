/*
 * Lays out and paints the dates, the bar and the optional age text of one event. buildTexts makes
 * the text layouts from the flow and the theme colours, and geometry() derives scale, wrapping and
 * height from their natural widths. The size functions, barRect and paintEvent all take their
 * numbers from geometry(), so a layout change belongs there first. Without a flow the line has no
 * size hint, no accessible name and paints nothing.
 */
#include "app/widgets/date_line.h"

#include <QPainter>
#include <cmath>

#include "app/data/span_text.h"
#include "app/l10n/l.h"
#include "platform/ui/accessibility.h"

namespace widgets {
namespace {
constexpr qreal kLineGap = 4;
}

DateLine::DateLine(std::optional<data::EventFlow> flow, DateLineArgs args, QWidget* parent)
    : Themed(parent), flow_(std::move(flow)), args_(std::move(args)) {
  setLayoutDirection(Qt::LeftToRight);  // dates read left to right in every language
  QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Height depends on width because the age text may move to a second line; without this flag
  // layouts would not ask heightForWidth.
  p.setHeightForWidth(true);
  setSizePolicy(p);
  ui::setAccessibleRole(this, QAccessible::StaticText);
  buildTexts();
  if (!flow_) return;
  QString name = data::dot(flow_->firstDay);
  if (!sameDay()) {
    name += QStringLiteral(" ~ ") + data::dot(flow_->lastDay) + QStringLiteral(", ") +
            data::spanLabel(l10n::L::of(), *flow_, args_.status, args_.today);
  }
  setAccessibleName(name);
}

// The colours are stored in the text styles, so the texts are built again on every theme change
// and not just repainted.
void DateLine::buildTexts() {
  if (!flow_) return;
  const core::Ql q = ql();
  ui::TextStyle date;
  ui::TextStyle age;
  if (args_.large) {
    date.pixelSize = 17;
    date.weight = 800;
    date.letterSpacing = -0.2;
    date.lineHeight = 1.2;
    date.tabular = true;
    date.color = q.ink;
    age.pixelSize = 14.5;
    age.weight = 500;
    age.lineHeight = 1.2;
    age.color = q.ink;
  } else {
    date = core::metaStyle(q, q.ink).withWeight(600).withHeight(1.2);
    age = core::metaStyle(q).withHeight(1.2);
  }
  first_ = TextLayout({{data::dot(flow_->firstDay), date}}, {.maxLines = 1});
  const QString last =
      args_.large ? data::dot(flow_->lastDay) : data::dotShort(flow_->lastDay, flow_->firstDay);
  last_ = TextLayout({{last, date}}, {.maxLines = 1});
  // Emptied first, so spanText() is empty when the age text is not asked for.
  span_ = TextLayout();
  if (args_.showSpan)
    span_ = TextLayout({{data::spanLabel(l10n::L::of(), *flow_, args_.status, args_.today), age}},
                       {.maxLines = 1});
}

void DateLine::themeChanged() {
  buildTexts();
  Themed::themeChanged();
}

QSizeF DateLine::barSize() const {
  if (args_.large) return sameDay() ? QSizeF(34, 16) : QSizeF(64, 16);
  return sameDay() ? QSizeF(26, 13) : QSizeF(46, 13);
}

DateBarColors DateLine::barColors() const {
  const core::Ql q = ql();
  return {q.ink, args_.quiet ? q.muted : q.ink, q.muted};
}

// Natural widths are unscaled; rowWidth, height and spanAt are in widget pixels, while rowHeight
// stays unscaled and callers multiply it. Small, with dates 60 and 30 wide: 60 + 7 + 46 + 7 + 30 =
// 150, so a width of 120 gives scale 0.8 and rowWidth 120.
DateLine::Geometry DateLine::geometry(qreal width) const {
  Geometry g;
  if (!flow_) return g;
  const qreal firstW = first_.naturalWidth();
  const qreal lastW = sameDay() ? 0 : gap() + last_.naturalWidth();
  const QSizeF bar = barSize();
  const qreal rowW = firstW + gap() + bar.width() + lastW;
  g.rowHeight = std::max(bar.height(), first_.lineAdvance());
  // The row only ever shrinks. The test for rowW > 0 guards the division, and a negative width
  // counts as 0.
  g.scale = rowW > width && rowW > 0 ? std::max<qreal>(0, width / rowW) : 1;
  g.rowWidth = rowW * g.scale;
  const qreal rowH = g.rowHeight * g.scale;
  g.height = rowH;
  if (args_.showSpan && !span_.plainText().isEmpty()) {
    const qreal spanW = span_.naturalWidth(), spanH = span_.lineAdvance();
    // The age text is never scaled. A row that had to shrink already fills the width, so there the
    // text goes to the next line.
    if (g.rowWidth + gap() + spanW <= width) {
      const qreal h = std::max(rowH, spanH);
      g.spanAt = QPointF(g.rowWidth + gap(), (h - spanH) / 2);
      g.height = h;
    } else {
      g.wrapped = true;
      g.spanAt = QPointF(0, rowH + kLineGap);
      g.height = rowH + kLineGap + spanH;
    }
  }
  return g;
}

qreal DateLine::rowScale() const { return geometry(width()).scale; }
bool DateLine::spanWrapped() const { return geometry(width()).wrapped; }

QRectF DateLine::barRect() const {
  const Geometry g = geometry(width());
  const qreal s = g.scale;
  // The row is centred in the height only when the age text shares its line; this must match
  // rowTop in paintEvent.
  const qreal top = g.wrapped || !args_.showSpan ? 0 : (g.height - g.rowHeight * s) / 2;
  const QSizeF bar = barSize();
  const qreal x = (first_.naturalWidth() + gap()) * s;
  return QRectF(x, top + (g.rowHeight - bar.height()) / 2 * s, bar.width() * s, bar.height() * s);
}

int DateLine::heightForWidth(int width) const { return int(std::ceil(geometry(width).height)); }

QSize DateLine::sizeHint() const {
  if (!flow_) return {0, 0};
  // A width of a million stands for unlimited room: scale 1 and no wrapping, so the hint is the
  // full one-line size.
  const Geometry g = geometry(1e6);
  const qreal w = g.rowWidth + (args_.showSpan ? gap() + span_.naturalWidth() : 0);
  return {int(std::ceil(w)), int(std::ceil(g.height))};
}

void DateLine::paintEvent(QPaintEvent*) {
  if (!flow_) return;
  const Geometry g = geometry(width());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal rowTop = g.wrapped ? 0 : (g.height - g.rowHeight * g.scale) / 2;
  p.save();
  p.translate(0, rowTop);
  // From here to the matching restore, coordinates are unscaled row units, so the gaps, texts and
  // bar shrink together.
  p.scale(g.scale, g.scale);
  const qreal textH = first_.lineAdvance();
  const qreal textY = (g.rowHeight - textH) / 2;
  // The row was already fitted by the painter's scale, so each date is laid out with unlimited
  // width and is not cut a second time.
  first_.layout(1e6, Qt::LeftToRight);
  first_.paint(p, QPointF(0, textY));
  qreal x = first_.naturalWidth() + gap();
  const QSizeF bar = barSize();
  p.save();
  p.translate(x, (g.rowHeight - bar.height()) / 2);
  DateBarPainter(args_.status, args_.large, barColors()).paint(p, bar);
  p.restore();
  if (!sameDay()) {
    x += bar.width() + gap();
    last_.layout(1e6, Qt::LeftToRight);
    last_.paint(p, QPointF(x, textY));
  }
  p.restore();
  if (args_.showSpan && !span_.plainText().isEmpty()) {
    // The age text gets only the room right of its start, or the full width when wrapped; max
    // keeps it from going negative in a very narrow widget.
    span_.layout(std::max<qreal>(0, width() - g.spanAt.x()), Qt::LeftToRight);
    span_.paint(p, g.spanAt);
  }
}

}  // namespace widgets
