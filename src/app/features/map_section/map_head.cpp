/*
 * Builds the upper blocks of the map section as widgets and text spans, and keeps no state of the
 * section itself. The builder functions take the current choices and callbacks as arguments and
 * return new widgets without a parent, which the caller must place in a layout. A tap goes out
 * through the callback, and the new state comes back when the caller builds the blocks again.
 * Texts are given as functions of the colour tokens, so whatever they capture must stay valid for
 * as long as the widget may call them.
 */
#include "app/features/map_section/map_head.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/features/causal_map/map_board.h"
#include "app/features/map_section/map_section_style.h"
#include "app/features/map_section/side_scroll.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_pill_tabs.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/icon.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/styled_text.h"
#include "build_settings.h"
#include "platform/ui/accessibility.h"

namespace mapsection {
using namespace metrics;
namespace {

using data::CzFilter;
using data::CzPeriod;
using widgets::LinkedSpan;
using widgets::Span;

ui::TextStyle helpStyle(const core::Ql& ql) {
  return {.pixelSize = kHelpTextSize, .letterSpacing = 0, .lineHeight = 1.65, .color = ql.muted};
}

// Two children at the two ends of one line when they fit, else one over the other.
class SpreadRow : public QWidget {
 public:
  static constexpr int kGap = kSpreadGap, kRunGap = kSpreadRunGap;
  // Takes both children as its own and places them by hand, without a layout. The height-for-width
  // flag makes an outer layout ask heightForWidth, without which a stacked pair would get the
  // height of a single line.
  SpreadRow(QWidget* start, QWidget* end) : start_(start), end_(end) {
    start_->setParent(this);
    end_->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(width, false); }
  QSize sizeHint() const override {
    const QSize a = start_->sizeHint(), b = end_->sizeHint();
    return {a.width() + kGap + b.width(), std::max(a.height(), b.height())};
  }
  // Zero lets an outer layout squeeze the row below its one-line width, the case in which arrange
  // stacks the children.
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

 private:
  // Measures and places in one path, so the height promised to the layout and the geometry set on
  // resize can't drift apart; with `apply` false no widget is moved. Children of 100 x 30 and 200
  // x 40 share a line once the width reaches 300 plus kGap; the row is then 40 high and the first
  // child sits at y 5.
  int arrange(int width, bool apply) const {
    const QSize a = start_->sizeHint(), b = end_->sizeHint();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto place = [&](QWidget* w, int x, int y, int wd, int h) {
      if (!apply) return;
      // Mirrors the offset for right-to-left: in a width of 400, a child 100 wide at x 0 lands at
      // 300.
      const int left = rtl ? width - x - wd : x;
      w->setGeometry(left, y, wd, h);
    };
    if (a.width() + kGap + b.width() <= width) {
      const int h = std::max(a.height(), b.height());
      place(start_, 0, (h - a.height()) / 2, a.width(), a.height());
      place(end_, width - b.width(), (h - b.height()) / 2, b.width(), b.height());
      return h;
    }
    // Stacked, each child is cut to the row's width. The lower one is asked for its height at that
    // cut width, since pills that wrap into more lines need more than their size hint says.
    const int aw = std::min(a.width(), width), bw = std::min(b.width(), width);
    const int bh = end_->hasHeightForWidth() ? end_->heightForWidth(bw) : b.height();
    place(start_, 0, 0, aw, a.height());
    place(end_, 0, a.height() + kRunGap, bw, bh);
    return a.height() + kRunGap + bh;
  }
  QWidget *start_, *end_;
};

}  // namespace

// The layout makes `child` a child of the host, so deleting the returned widget deletes both.
QWidget* insetBlock(QWidget* child, int side) {
  auto* host = new QWidget;
  auto* box = new QVBoxLayout(host);
  box->setContentsMargins(side, 0, side, 0);
  box->setSpacing(0);
  box->addWidget(child);
  return host;
}

widgets::StyledText* textOf(std::function<QList<Span>(const core::Ql&)> build) {
  auto* t = new widgets::StyledText;
  t->setBuild(std::move(build));
  return t;
}

QString periodLabel(const l10n::L& l, CzPeriod period) {
  switch (period) {
    case CzPeriod::month:
      return l.czLast30();
    case CzPeriod::week:
      return l.czLast7();
    case CzPeriod::day:
      return l.econToday();
  }
  // Reached only by a value that none of the cases names; it then reads as the month.
  return l.czLast30();
}

// Runs from the shortest period to the longest. Without the test for the chosen period, a section
// standing on "day" when today's links vanish would have no pill for its own selection: no today
// and "week" chosen gives week and month, while no today and "day" chosen gives all three.
std::vector<CzPeriod> fullPeriods(bool hasToday, CzPeriod chosen) {
  std::vector<CzPeriod> out;
  if (hasToday || chosen == CzPeriod::day) out.push_back(CzPeriod::day);
  out.push_back(CzPeriod::week);
  out.push_back(CzPeriod::month);
  return out;
}

// The open state is fixed at construction. A tap just calls `onToggle`, and the other look comes
// with a new toggle when the head is built again.
HelpToggle::HelpToggle(bool open, std::function<void()> onToggle, QWidget* parent)
    : Themed(parent), open_(open) {
  setObjectName(QStringLiteral("cz-help"));
  setOnTap(std::move(onToggle));
  setOverlayRadius(-1);
  setSelected(open);
  setToolTip(l10n::L::of().czHelpTitle());
  setAccessibleName(l10n::L::of().czHelpTitle());
  setFixedSize(sizeHint());
}

void HelpToggle::paintEvent(QPaintEvent* e) {
  Themed::paintEvent(e);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Centres the mark: 34 less 19 leaves 15, so the box starts 7.5 from each edge, which is why the
  // sum is done in floating point.
  const QRectF box(QPointF((width() - kIcon) / 2.0, (height() - kIcon) / 2.0),
                   QSizeF(kIcon, kIcon));
  // Open: the circle in ink with the mark cut out; closed: a ring round the mark.
  if (open_)
    widgets::paintIcon(p, box, QStringLiteral("info-filled"), ql(), widgets::IconRole::ink);
  else
    widgets::paintIcon(p, box, QStringLiteral("info-ring"), ql(), widgets::IconRole::muted);
  // Painted last so that the overlay lies over the mark.
  paintOverlay(p);
}

QWidget* titleRow(bool wide, bool helpOpen, std::function<void()> onHelp) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("cz-title"));
  auto* box = new QHBoxLayout(row);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(kTitleGap);
  const QString title = l10n::L::of().czMapTitle();
  // Captures by value, because the text calls this after titleRow has returned.
  auto* text = textOf([title, wide](const core::Ql& ql) {
    ui::TextStyle s = core::headStyle(wide ? kTitleSizeWide : kTitleSizeNarrow, {.color = ql.ink});
    s.letterSpacing = -0.4;
    return QList<Span>{{title, s}};
  });
  text->setOptions({.maxLines = 1});
  text->setRole(ui::TapTarget::Role::heading);
  text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  box->addWidget(text, 0, Qt::AlignVCenter);
  box->addWidget(new HelpToggle(helpOpen, std::move(onHelp), row), 0, Qt::AlignVCenter);
  // Maximum keeps the row at the width of its content, so the toggle stays beside the title when
  // the column is wider.
  row->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  return row;
}

QWidget* fieldTabs(CzFilter selected, bool wide, std::function<void(CzFilter)> onPick) {
  const l10n::L& l = l10n::L::of();
  widgets::CzPillTabs<CzFilter>::Items items = {
      {CzFilter::all, l.catAll()},
      {CzFilter::politics, l.cat_politics()},
      {CzFilter::economy, l.cat_economy()},
      {CzFilter::society, l.cat_society()},
      {CzFilter::international, l.cat_international()},
  };
  // The flag passed as `!wide` is set in the same case in which mapHead puts the pills into a
  // sideways-scrolling strip.
  auto* tabs = new widgets::CzPillTabs<CzFilter>(std::move(items), selected, std::move(onPick),
                                                 l.czFilterLabel(), !wide,
                                                 [](const CzFilter& f) -> std::optional<QString> {
                                                   if (f == CzFilter::all) return std::nullopt;
                                                   return data::filterName(f);
                                                 });
  tabs->setObjectName(QStringLiteral("cz-fields"));
  return tabs;
}

// Which periods are offered is the caller's choice: the full map passes the result of fullPeriods,
// the map around a centre passes all three.
QWidget* periodTabs(const std::vector<CzPeriod>& periods, CzPeriod selected, bool wide,
                    std::function<void(CzPeriod)> onPick) {
  const l10n::L& l = l10n::L::of();
  widgets::CzPillTabs<CzPeriod>::Items items;
  for (CzPeriod p : periods) items.push_back({p, periodLabel(l, p)});
  auto* tabs = new widgets::CzPillTabs<CzPeriod>(std::move(items), selected, std::move(onPick),
                                                 l.czPeriodLabel(), !wide);
  tabs->setObjectName(QStringLiteral("cz-periods"));
  return tabs;
}

// Takes over the three widgets. Both forms put the periods before the fields. In the narrow form
// only the title gets the side inset; the strip runs the full width with its own padding, so pills
// scroll out at the section's edge and not at the inset.
QWidget* mapHead(QWidget* title, QWidget* periods, QWidget* fields, bool wide, int side) {
  if (wide) {
    auto* pills = new widgets::FlowBox(kPillsGapX, kPillsGapY);
    pills->addWidget(periods);
    pills->addWidget(fields);
    return insetBlock(new SpreadRow(title, pills), side);
  }
  auto* head = new QWidget;
  auto* col = new QVBoxLayout(head);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(insetBlock(title, side));
  col->addSpacing(kTitleToPillsGap);
  auto* strip = new QWidget;
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(kPillStripPaddingX, 0, kPillStripPaddingX, 0);
  row->setSpacing(kPillStripGap);
  row->addWidget(periods);
  row->addWidget(fields);
  // Takes up the spare width when the strip is wider than its pills, which keeps them together at
  // the start.
  row->addStretch(1);
  auto* scroll = new SideScroll(strip, false);
  scroll->setObjectName(QStringLiteral("cz-pill-scroll"));
  // A row wider than the window shows its bar: the wheel alone scrolls the page, and Shift
  // with the wheel is no way anyone finds.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  col->addWidget(scroll);
  return head;
}

// Makes the line for the full map: the period in bold, then the number of links with the date they
// count from. A null graph counts as 0 links and a null view as 0 drawn ones, so the default
// FullBasis gives a line too.
QList<LinkedSpan> fullBasisSpans(const core::Ql& ql, const l10n::L& l, const FullBasis& b) {
  ui::TextStyle base{
      .pixelSize = kFullBasisSize, .lineHeight = 1.6, .color = ql.muted, .tabular = true};
  ui::TextStyle strong = base.withWeight(700).withColor(ql.ink);
  QList<LinkedSpan> out;
  out.push_back({{periodLabel(l, b.period) + QStringLiteral("  "), strong}, {}});
  const int n = b.graph ? int(b.graph->edges.size()) : 0;
  QString count;
  if (b.period == CzPeriod::day) {
    count = l.czBasisDay(n);
  } else {
    QString since = b.graph ? b.graph->since : QString();
    // A graph without a start date gets one counted back from `now` by its own number of days, or
    // by 30 when there is no graph.
    if (since.isEmpty()) since = data::periodFrom(b.graph ? b.graph->days : 30, b.now);
    count = l.czBasisSince(data::dotDay(since), n);
  }
  // The two counts have different sources: `n` is the graph's edges, the bracket holds the edges
  // of the drawn view. A graph of 40 with a view of 25 shows both numbers, but only while the
  // core-only choice really leaves links hidden.
  if (b.graph && !b.graph->hidden.empty() && b.coreOnly)
    count += QStringLiteral(" (") + l.czBasisMain(b.view ? qint64(b.view->edges().size()) : 0) +
             QLatin1Char(')');
  if (b.period == CzPeriod::month && !b.hasToday)
    count += QStringLiteral("  \u00B7  ") + l.czBasisNoToday();
  out.push_back({{count, base}, {}});
  return out;
}

// Makes the line for the map around a centre: the centre's title as a link, its last date, the
// span of days and the link counts. A null centre drops the title and the date, and the rest still
// stands.
QList<LinkedSpan> focusBasisSpans(const core::Ql& ql, const l10n::L& l, const FocusBasis& b) {
  ui::TextStyle base{
      .pixelSize = kFocusBasisSize, .lineHeight = 1.6, .color = ql.muted, .tabular = true};
  QList<LinkedSpan> out;
  out.push_back({{l.czBasis() + QStringLiteral("  "), base.withWeight(800).withColor(ql.ink)}, {}});
  if (b.centre) {
    ui::TextStyle title = base.withWeight(700).withColor(ql.ink);
    title.underline = true;
    // The underline is the ink at 45 percent opacity, handed over apart from the text colour so
    // that the title itself stays at full strength.
    QColor under = ql.ink;
    under.setAlphaF(0.45);
    out.push_back({{widgets::keepAll(b.centre->title), title}, b.onCentre, under});
    if (b.centre->lastOn)
      out.push_back(
          {{QStringLiteral("  (") + data::dotDay(*b.centre->lastOn) + QLatin1Char(')'), base}, {}});
  }
  const QString span = b.period == CzPeriod::month  ? l.czAround30()
                       : b.period == CzPeriod::week ? l.czAround7()
                                                    : l.czAroundDay();
  out.push_back({{QStringLiteral("  "), base}, {}});
  out.push_back({{span, base.withWeight(600).withColor(ql.ink)}, {}});
  // The second number is what remains outside the period: 12 near links of 30 give 12 and 18.
  // `inside` must therefore not exceed `total`.
  out.push_back(
      {{QStringLiteral("  \u00B7  ") + l.czBasisNear(b.inside, b.total - b.inside), base}, {}});
  return out;
}

QString policyUrl() {
  // The base must not end in a slash, as the path brings its own.
  return QString::fromUtf8(buildsettings::kWebBase) + QStringLiteral("/policy");
}

namespace {

// Paints the rounded ground itself; the texts and the legend are child widgets and so lie above
// it.
class HelpBoxFrame : public widgets::Themed<QWidget> {
 public:
  HelpBoxFrame() { setObjectName(QStringLiteral("cz-help-box")); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ql().bg);
    p.drawRoundedRect(QRectF(rect()), kHelpCornerRadius, kHelpCornerRadius);
  }
};

QWidget* legendEntry(causalmap::CzLegendMark* mark, const QString& text) {
  auto* entry = new QWidget;
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kLegendEntryGap);
  // The text beside the mark says what it stands for, so a screen reader would gain nothing from
  // the mark.
  ui::setAccessibleHidden(mark);
  row->addWidget(mark, 0, Qt::AlignVCenter);
  row->addWidget(textOf([text](const core::Ql& ql) {
                   return QList<Span>{{text, helpStyle(ql)}};
                 }),
                 0, Qt::AlignVCenter);
  entry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  return entry;
}

}  // namespace

// Takes `basisLine` into the box's layout, so the caller must not delete it or use it elsewhere.
// The box itself is returned without a parent.
QWidget* helpBox(const QStringList& paragraphs, widgets::SpanParagraph* basisLine, bool focus,
                 std::function<void()> onPolicy) {
  const l10n::L& l = l10n::L::of();
  auto* box = new HelpBoxFrame;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(kHelpPaddingX, kHelpPaddingY, kHelpPaddingX, kHelpPaddingY);
  col->setSpacing(0);
  for (const QString& para : paragraphs) {
    // The line-break treatment is done once, in the capture, and not at every build of the spans.
    col->addWidget(textOf([t = widgets::keepAll(para)](const core::Ql& ql) {
      return QList<Span>{{t, helpStyle(ql).withColor(ql.body)}};
    }));
    col->addSpacing(kHelpParagraphGap);
  }
  col->addWidget(textOf([t = l.czAiTag()](const core::Ql& ql) {
    return QList<Span>{{t, helpStyle(ql)}};
  }));
  col->addSpacing(kHelpTagGap);
  basisLine->setObjectName(QStringLiteral("cz-basis"));
  col->addWidget(basisLine);
  col->addSpacing(kHelpBasisGap);
  using causalmap::CzLegendMark;
  auto* legend = new widgets::FlowBox(kLegendGapX, kLegendGapY);
  legend->setObjectName(QStringLiteral("cz-legend"));
  legend->addWidget(legendEntry(new CzLegendMark("tone", 3, "politics"), l.czLegendPolitics()));
  legend->addWidget(legendEntry(new CzLegendMark("tone", 3, "economy"), l.cat_economy()));
  legend->addWidget(legendEntry(new CzLegendMark("tone", 3, "society"), l.cat_society()));
  legend->addWidget(
      legendEntry(new CzLegendMark("tone", 3, "international"), l.cat_international()));
  legend->addWidget(legendEntry(new CzLegendMark("ind", 3, "economy"), l.czLegendIndicator()));
  // The weights 3, 2 and 1 must stay paired with the labels strong, medium and weak.
  legend->addWidget(legendEntry(new CzLegendMark("line", 3), l.czStrong()));
  legend->addWidget(legendEntry(new CzLegendMark("line", 2), l.czMedium()));
  legend->addWidget(legendEntry(new CzLegendMark("line", 1), l.czWeak()));
  col->addWidget(legend);
  col->addSpacing(kHelpLegendGap);
  // The trailing space parts this text from the policy link, which follows in the same paragraph
  // and wraps along with it.
  const QString lead = widgets::keepAll(focus ? l.czHelpFocus() : l.czHelpLead()) +
                       QLatin1Char(' ') + widgets::keepAll(l.czMapFoot()) + QLatin1Char(' ');
  auto* foot = new widgets::SpanParagraph([lead, policy = l.czPolicy(),
                                           onPolicy](const core::Ql& ql) {
    ui::TextStyle link = helpStyle(ql);
    link.underline = true;
    return QList<LinkedSpan>{{{lead, helpStyle(ql)}, {}, {}}, {{policy, link}, onPolicy, ql.muted}};
  });
  foot->setObjectName(QStringLiteral("cz-help-foot"));
  col->addWidget(foot);
  return box;
}

}  // namespace mapsection
