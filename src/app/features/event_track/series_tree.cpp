/*
 * Lays out and paints a single row of the series tree, either the stem at the root or one twig.
 * The row's constructor turns its arguments into painter inputs and adds the text widgets beside a
 * gutter. When painting, seriesRowGeometry() supplies plain lines and points for those inputs, and
 * paintEvent() strokes them into the gutter. Each row draws only its own stretch of the trunk, so
 * the rows must be stacked without spacing for the trunk to look unbroken.
 */
#include "app/features/event_track/series_tree.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <array>

#include "app/core/navigation.h"
#include "app/data/causal.h"
#include "app/features/event_track/event_track_style.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/cz_link_text.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "platform/router/location.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/tap_target.h"

namespace eventpage {
using namespace trackmetrics;
namespace {

using widgets::Span;
using widgets::StyledText;

constexpr std::array<qreal, 2> kTailDash{3, 4};
constexpr std::array<qreal, 2> kTwigDash{4, 3};

// The dashes are cut into separate pieces here, so a solid pen can stroke them. A dash pattern on
// a QPen would be measured in pen widths and would change with the stroke width of the twig.
QList<QPolygonF> piecesOf(const QLineF& line, std::span<const qreal> pattern) {
  QPainterPath path(line.p1());
  path.lineTo(line.p2());
  return widgets::czDashPieces(path, pattern);
}

StyledText* rowText(std::function<QList<Span>(const core::Ql&)> build, int maxLines = 0) {
  auto* t = new StyledText;
  if (maxLines) t->setOptions({.maxLines = maxLines});
  t->setBuild(std::move(build));
  return t;
}

// Date and label are optional and are skipped when empty, while the small line below is always
// there. A stem with a rootId gets a link as its label, one without it plain heading text.
QWidget* stemContent(const data::SeriesStem& stem) {
  const l10n::L& l = l10n::L::of();
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(kStemPaddingStart, kStemPaddingY, 0, kStemPaddingY);
  column->setSpacing(kStemGap);
  auto* line = new widgets::FlowBox(kStemLineGapX, kStemLineGapY);
  if (!stem.date.isEmpty()) {
    auto* date = rowText([d = data::dotDay(stem.date)](const core::Ql& ql) {
      return QList<Span>{
          {d, ui::TextStyle{
                  .pixelSize = kStemDateSize, .weight = 800, .color = ql.ink, .tabular = true}}};
    });
    date->setObjectName(QStringLiteral("series-stem-date"));
    line->addWidget(date);
  }
  if (!stem.label.isEmpty()) {
    const QString label = widgets::keepAll(stem.label);
    QWidget* text = nullptr;
    if (stem.rootId) {
      auto* link = new widgets::CzLinkText(label, {}, kStemLabelSize, std::nullopt, 800, 2);
      // The handler is set after construction because it needs the link itself to find the
      // navigator.
      link->setOnTap(
          [link, id = *stem.rootId] { core::navigatorOf(link).push(widgets::eventRoute(id)); });
      text = link;
    } else {
      text = rowText([label](const core::Ql& ql) {
        return QList<Span>{{label, core::headStyle(kStemLabelSize, {.color = ql.ink})}};
      });
    }
    text->setObjectName(QStringLiteral("series-stem-label"));
    line->addWidget(text);
  }
  column->addWidget(line);
  QStringList meta;
  // The current marker comes first, so a current stem that is also the origin reads as the current
  // label, a dot, then the start label.
  if (stem.current) meta << l.seriesCurrent();
  meta << (stem.origin ? l.seriesStemStart() : l.seriesFirstRec());
  auto* small = rowText([t = meta.join(QStringLiteral(" \u00B7 "))](const core::Ql& ql) {
    return QList<Span>{{t, ui::TextStyle{.pixelSize = kStemMetaSize, .color = ql.muted}}};
  });
  small->setObjectName(QStringLiteral("series-stem-meta"));
  column->addWidget(small);
  return box;
}

// The twig's dot: filled ink for the current event, else a hollow muted ring.
class TwigDot : public widgets::Themed<QWidget> {
 public:
  explicit TwigDot(bool current) : current_(current) { setFixedSize(kTwigDotSize, kTwigDotSize); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(kTwigDotRadius, kTwigDotRadius);
    if (current_) {
      p.setPen(Qt::NoPen);
      p.setBrush(ql().ink);
      p.drawEllipse(c, kTwigDotRadius, kTwigDotRadius);
    } else {
      p.setPen(QPen(ql().muted, kTwigRingWidth));
      p.setBrush(ql().surface);
      // The ring's stroke is centred on its radius, so half of kTwigRingWidth lies outside
      // kTwigRingRadius and must still fit in the dot's fixed size.
      p.drawEllipse(c, kTwigRingRadius, kTwigRingRadius);
    }
  }

 private:
  bool current_;
};

// The tappable part of a twig row. Its selection is fixed at construction, and a tap only calls
// onTap; the panel then builds new rows with the new selection.
class TwigBox : public widgets::Themed<ui::TapTarget> {
 public:
  TwigBox(const data::SeriesTwig& twig, bool selected, bool solemn, int newCount,
          std::function<void()> onTap)
      : Themed(ui::TapTarget::Feedback::ring, nullptr), selected_(selected) {
    setObjectName(QStringLiteral("series-") + twig.id);
    ui::setAccessibleRole(this, QAccessible::Button);
    setAccessibleName(twig.title);
    setProperty("expanded", selected);
    setMinimumHeight(kTwigBoxMinHeight);
    setOnTap(std::move(onTap));
    const l10n::L& l = l10n::L::of();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTwigBoxPaddingStart, kTwigBoxPaddingY, kTwigBoxPaddingEnd,
                            kTwigBoxPaddingY);
    row->setSpacing(kTwigBoxGap);
    row->addWidget(new TwigDot(twig.current), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(kTwigTextsGap);
    auto* title = rowText(
        [t = widgets::keepAll(twig.title), current = twig.current](const core::Ql& ql) {
          return QList<Span>{{t, ui::TextStyle{.pixelSize = kTwigTitleSize,
                                               .weight = current ? 800 : 700,
                                               .color = ql.ink}}};
        },
        2);
    title->setObjectName(QStringLiteral("series-twig-title"));
    column->addWidget(title);
    // The news part appears only for a count above 0, and in a solemn series it is ink instead of
    // gold. The callback captures finished strings, so it does not depend on twig later.
    auto* meta = rowText(
        [date = data::dotDay(twig.date), current = twig.current, currentLabel = l.seriesCurrent(),
         news = newCount > 0 ? l.trackNewN(newCount) : QString(), solemn](const core::Ql& ql) {
          const ui::TextStyle small{.pixelSize = kTwigMetaSize, .color = ql.muted, .tabular = true};
          QList<Span> spans{{date, small}};
          if (current)
            spans.append(
                {QStringLiteral("  ") + currentLabel, small.withWeight(800).withColor(ql.ink)});
          if (!news.isEmpty())
            spans.append({QStringLiteral("  ") + news,
                          small.withWeight(800).withColor(solemn ? ql.ink : ql.gold)});
          return spans;
        });
    meta->setObjectName(QStringLiteral("series-twig-meta"));
    column->addWidget(meta);
    row->addLayout(column, 1);
    // Maximum lets the box shrink but not grow past its content, so the selection frame ends near
    // the text and not at the edge of the row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  }

  bool selected() const { return selected_; }

 protected:
  // The faint fill and border are painted before the base class, so what the base draws comes out
  // on top.
  void paintEvent(QPaintEvent* e) override {
    if (selected_) {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      QColor fill = ql().ink;
      fill.setAlphaF(0.05);
      p.setBrush(fill);
      p.setPen(QPen(ql().ink, kTwigBoxBorderWidth));
      p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTwigBoxCornerRadius,
                        kTwigBoxCornerRadius);
    }
    Themed::paintEvent(e);
  }

 private:
  bool selected_;
};

}  // namespace

// The test covers the whole condition: a current twig gets 2.0 at any level, another one 2.0 from
// level 3 up, and level 2 gives 1.25.
qreal twigStrokeWidth(const data::SeriesTwig& twig) {
  return twig.current || twig.level >= 3 ? 2.0 : 1.25;
}

// Depends on nothing but its arguments, so it needs no widget or painter. With h = 48 the middle
// is 24: a first row has its trunk from 24 to 48, a row in between from 0 to 48, and a last row
// from 0 to 24. A row that is both first and last would run from 24 to 24 and gets no trunk.
SeriesRowGeometry seriesRowGeometry(const SeriesPainterInputs& in, qreal h) {
  SeriesRowGeometry g;
  const qreal m = h / 2;
  const qreal top = in.first ? m : 0, bottom = in.last ? m : h;
  if (top < bottom) g.trunk = QLineF(in.trunkX, top, in.trunkX, bottom);
  if (in.tail) {
    // The tail starts at the middle, where the trunk of a last row stops, so the two never
    // overlap.
    g.tail = QLineF(in.trunkX, m, in.trunkX, h);
    g.tailPieces = piecesOf(*g.tail, kTailDash);
  }
  if (in.stem) g.dot = QPointF(in.trunkX, m);
  if (in.twig) {
    g.arrowWidth = in.twigWidth;
    g.arrowInk = in.current;
    // The shaft stops kArrowHeadRoom short of the reach to leave space for the head, whose tip
    // lies kArrowHeadOverhang beyond it. The current twig gets no pieces, which paintEvent() reads
    // as a solid shaft.
    g.arrowLine = QLineF(in.trunkX, m, in.trunkX + in.reach - kArrowHeadRoom, m);
    if (!in.current) g.arrowPieces = piecesOf(*g.arrowLine, kTwigDash);
    g.headTip = QPointF(in.trunkX + in.reach + kArrowHeadOverhang, m);
  }
  return g;
}

// args is moved into args_ at the start, so the body must read args_. A row holds a stem or a
// twig, so the two input flags are always opposites.
SeriesRowView::SeriesRowView(SeriesRowArgs args, QWidget* parent)
    : Themed(parent), args_(std::move(args)) {
  // The trunk and arrows are painted at x positions counted from the left, which Qt does not
  // mirror. The fixed direction keeps the texts on the matching side in right-to-left languages.
  setLayoutDirection(Qt::LeftToRight);
  setMinimumHeight(kMinHeight);
  const bool stem = std::holds_alternative<data::SeriesStem>(args_.row);
  inputs_.stem = stem;
  inputs_.twig = !stem;
  inputs_.first = args_.first;
  inputs_.last = args_.last;
  // Only the last row of an ongoing series continues downwards as a dashed tail.
  inputs_.tail = args_.last && args_.ongoing;
  auto* row = new QHBoxLayout(this);
  // The left margin keeps the child widgets out of the strip where paintEvent() draws, since
  // children would cover it.
  row->setContentsMargins(kGutter, 0, 0, 0);
  row->setSpacing(0);
  if (stem) {
    setObjectName(QStringLiteral("series-row-root"));
    row->addWidget(stemContent(std::get<data::SeriesStem>(args_.row)), 1);
  } else {
    const auto& twig = std::get<data::SeriesTwig>(args_.row);
    setObjectName(QStringLiteral("series-row-") + twig.id);
    inputs_.current = twig.current;
    inputs_.twigWidth = twigStrokeWidth(twig);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(kTwigIndent, kTwigMarginY, 0, kTwigMarginY);
    inner->addWidget(new TwigBox(twig, args_.selected, args_.solemn, args_.newCount, args_.onTap),
                     0, Qt::AlignLeft);
    row->addLayout(inner, 1);
  }
}

void SeriesRowView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const SeriesRowGeometry g = geometry();
  const core::Ql q = ql();
  QColor trunkColour = q.ink;
  trunkColour.setAlphaF(0.55);
  // Flat caps end a stroke exactly at its end points. Other caps would lengthen every dash and
  // narrow the gaps. The trunk and the tail share this pen.
  const QPen trunkPen(trunkColour, SeriesRowGeometry::kTrunkWidth, Qt::SolidLine, Qt::FlatCap);
  p.setPen(trunkPen);
  if (g.trunk) p.drawLine(*g.trunk);
  for (const QPolygonF& piece : g.tailPieces) p.drawPolyline(piece);
  // Drawn after the trunk, so the opaque dot covers the place where the half-transparent line
  // begins.
  if (g.dot) {
    p.setPen(Qt::NoPen);
    p.setBrush(q.ink);
    p.drawEllipse(*g.dot, SeriesRowGeometry::kDotRadius, SeriesRowGeometry::kDotRadius);
  }
  if (g.arrowLine) {
    const QColor c = g.arrowInk ? q.ink : q.muted;
    p.setPen(QPen(c, g.arrowWidth, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    if (g.arrowPieces.isEmpty())
      p.drawLine(*g.arrowLine);
    else
      for (const QPolygonF& piece : g.arrowPieces) p.drawPolyline(piece);
    // The direction (1, 0) points right, away from the trunk, in line with the fixed left-to-right
    // layout. The head takes the shaft's colour.
    widgets::czHead(p, *g.headTip, QPointF(1, 0), c, SeriesRowGeometry::kHeadLength,
                    SeriesRowGeometry::kHeadWidth);
  }
}

}  // namespace eventpage
