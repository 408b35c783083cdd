/*
 * Builds the card for one twig as a single column: meta line, title, then label, indicator fact,
 * evidence, explanation and record link, each left out together with its gap when the twig has
 * nothing for it. Texts are builders that take the palette as an argument, while the source and
 * record links get their ink colour once, at construction. Evidence blocks have no layout; one
 * routine both measures and places their children. Whether the explanation is open is passed in
 * from outside, and a tap on its fold only calls the given callback.
 */
#include "app/features/causal_panel/link_card.h"

#include <QAccessible>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/navigation.h"
#include "app/data/causal.h"
#include "app/data/scope.h"
#include "app/features/causal_panel/causal_panel_style.h"
#include "app/features/causal_panel/panel_text.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/cz_link_text.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/icon.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/routes.h"
#include "platform/ui/accessibility.h"

namespace causalpanel {
using namespace metrics;
namespace {

using widgets::Span;

// Ink at `alpha` laid over the surface.
QColor inkOver(const core::Ql& ql, qreal alpha) {
  // A linear mix per channel with an opaque result: alpha 0 is the surface, 1 is the ink. With a
  // surface channel of 1.0 and ink of 0.0, alpha 0.06 gives 0.94.
  const QColor a = ql.ink, b = ql.surface;
  return QColor::fromRgbF(b.redF() + (a.redF() - b.redF()) * alpha,
                          b.greenF() + (a.greenF() - b.greenF()) * alpha,
                          b.blueF() + (a.blueF() - b.blueF()) * alpha);
}

void addGap(QVBoxLayout* col, int px) { col->addSpacing(px); }

// The explanation behind its fold, in a tinted box.
class AiBox : public widgets::Themed<QWidget> {
 public:
  AiBox(const QString& body, bool open, std::function<void()> onToggle, QWidget* parent)
      : Themed(parent) {
    setObjectName(QStringLiteral("cz-ai-box"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(kAiBoxPaddingX, kAiBoxPaddingY, kAiBoxPaddingX, kAiBoxPaddingY);
    col->setSpacing(0);
    col->addWidget(new Fold(l10n::L::of().czAiShow(), open, std::move(onToggle), this));
    // Closed, the box holds the fold alone and the body text is never created, so showing it takes
    // a box built anew with open set.
    if (!open) return;
    auto* text = styledText(
        [b = widgets::keepAll(body)](const core::Ql& ql) {
          return QList<Span>{{b,
                              {.pixelSize = kAiTextSize,
                               .letterSpacing = -0.1,
                               .lineHeight = 1.7,
                               .color = ql.body}}};
        },
        this);
    text->setObjectName(QStringLiteral("cz-ai-body"));
    text->setPadding(QMarginsF(kAiTextPaddingX, 0, kAiTextPaddingX, kAiTextPaddingBottom));
    col->addWidget(text);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(inkOver(ql(), 0.06));
    p.drawRoundedRect(QRectF(rect()), kAiBoxCornerRadius, kAiBoxCornerRadius);
  }
};

}  // namespace

// Kinds are matched by exact, case-sensitive text. An empty or unknown kind falls through to the
// plain event label, so the meta line has no hole in it.
QString kindLabel(const l10n::L& l, const QString& kind) {
  if (kind == QLatin1String("policy")) return l.czTonePolicy();
  if (kind == QLatin1String("bill")) return l.czKindBill();
  if (kind == QLatin1String("election")) return l.czKindElection();
  if (kind == QLatin1String("institution")) return l.czKindInstitution();
  if (kind == QLatin1String("intl")) return l.czKindIntl();
  if (kind == QLatin1String("market")) return l.czKindMarket();
  if (kind == QLatin1String("indicator")) return l.czIndicatorFull();
  return l.czKindEvent();
}

// The threshold grows with the text scale, but only between 1.0 and 1.6: 520 px at scale 1 or
// less, 650 at 1.25, and 832 from 1.6 up. Larger text thus needs a wider block before the three
// parts share a row.
bool evidenceInRow(qreal width, double scale) {
  return width >= kCardRowFromWidth * std::clamp(scale, 1.0, 1.6);
}

Fold::Fold(QString label, bool open, std::function<void()> onTap, QWidget* parent)
    : Themed(parent), open_(open) {
  setObjectName(QStringLiteral("cz-fold"));
  setRole(ui::TapTarget::Role::button);
  setAccessibleName(label);
  // The open state is told to assistive tools here, since on screen only the icon's shape shows
  // it.
  ui::setAccessibleExpanded(this, open);
  // Maximum keeps the fold from growing past its size hint, so the tap area doesn't stretch across
  // the whole box.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, kFoldPaddingY, 0, kFoldPaddingY);
  row->setSpacing(kFoldGap);
  // Reserves the leading 20 px for the icon, which is no child widget but is drawn by paintEvent
  // in this space. Both use kFoldIconSize and must change together.
  row->addSpacing(int(kFoldIconSize));
  auto* text = styledText(
      [label](const core::Ql& ql) {
        return QList<Span>{
            {label,
             {.pixelSize = kFoldTextSize, .weight = 700, .lineHeight = 1.3, .color = ql.ink}}};
      },
      this);
  // The fold itself already carries the label as its accessible name; a visible text child would
  // be announced a second time.
  ui::setAccessibleHidden(text);
  row->addWidget(text, 1);
  setOnTap(std::move(onTap));
}

void Fold::paintEvent(QPaintEvent* e) {
  // The base class paints first so that the icon ends up on top of whatever it draws.
  ui::TapTarget::paintEvent(e);
  QPainter p(this);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The icon sits at the start side and is centred vertically: x is 0 left to right, and 180 in a
  // 200 px wide fold right to left.
  const QRectF box(rtl ? width() - kFoldIconSize : 0, (height() - kFoldIconSize) / 2, kFoldIconSize,
                   kFoldIconSize);
  // Closed, it points along the reading; open, down.
  widgets::paintIcon(p, box, open_ ? QStringLiteral("fold-open") : QStringLiteral("fold"), ql(),
                     widgets::IconRole::ink, rtl && !open_);
}

// Creates the children without a layout; arrange gives them their geometry. The quote widget
// exists only when there is a quote, so code that touches quote_ has to test it for null.
EvidenceBlock::EvidenceBlock(const data::CzEvidence& ev, QWidget* parent) : Themed(parent) {
  setObjectName(QStringLiteral("cz-evidence"));
  const l10n::L& l = l10n::L::of();
  heading_ = styledText(
      [title = l.czEvidence(), on = ev.on](const core::Ql& ql) {
        const ui::TextStyle s{.pixelSize = kEvidenceHeadingSize,
                              .lineHeight = 1.55,
                              .color = ql.muted,
                              .tabular = true};
        QList<Span> spans{{title, s.withWeight(700)}};
        if (!on.isEmpty()) spans.append({QStringLiteral("   ") + data::dotDay(on), s});
        return spans;
      },
      this);
  heading_->setObjectName(QStringLiteral("cz-evidence-head"));
  if (!ev.quote.isEmpty()) {
    quote_ = styledText(
        [q = QStringLiteral("“") + widgets::keepAll(ev.quote) +
             QStringLiteral("”")](const core::Ql& ql) {
          return QList<Span>{{q,
                              {.pixelSize = kEvidenceQuoteSize,
                               .letterSpacing = -0.1,
                               .lineHeight = 1.55,
                               .color = ql.body}}};
        },
        this);
    quote_->setObjectName(QStringLiteral("cz-evidence-quote"));
  }
  // Without a publisher the link still needs something to show, so the general word for a source
  // stands in.
  const QString name = ev.publisher.isEmpty() ? l.czSource() : ev.publisher;
  source_ = new widgets::CzLinkText(
      name, [this, url = ev.url] { widgets::czOpen(this, url); }, kEvidenceSourceSize,
      core::Ql::of(parent).ink, 700, 1, this);
  source_->setObjectName(QStringLiteral("cz-evidence-source"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Makes the parent layout ask heightForWidth for the real width. Otherwise it would take the
  // height from sizeHint, measured at 400 px, and wrapped text could be cut off.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Returns the height needed at this width and, only with apply, moves the children too. Sharing
// one routine keeps the measured height and the actual placement in step. It also updates inRow_
// on a mere measurement, so that flag reflects the last width asked about.
int EvidenceBlock::arrange(int width, bool apply) const {
  constexpr int top = kEvidenceTop, bottom = kEvidenceBottom;
  const qreal w = std::max(0, width);
  inRow_ = evidenceInRow(w, widgets::czScale(this));
  const auto hfw = [](QWidget* c, qreal cw) { return c->heightForWidth(std::max(0, int(cw))); };
  // Placed from the start side: mirrored in right-to-left text.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const auto place = [&](QWidget* c, int x, int y, int cw, int ch) {
    // In right-to-left text a 110 px heading at x = 0 in a 600 px block lands at 600 - 0 - 110 =
    // 490.
    c->setGeometry(rtl ? int(w) - x - cw : x, y, cw, ch);
  };
  if (inRow_) {
    const qreal headW = std::min<qreal>(heading_->sizeHint().width(), w);
    // The source gets at most 30% of the width, so a long publisher name can't squeeze out the
    // quote.
    const qreal srcW = std::min<qreal>(source_->sizeHint().width(), w * 0.3);
    // At 600 px with a 110 px heading and a 100 px source, the quote gets 600 - 110 - 100 - 20 =
    // 370 px. It starts at 120 and ends at 490, while the source starts at 500: the slack of 20
    // leaves 10 px on each side of the quote.
    const qreal quoteW = std::max<qreal>(0, w - headW - srcW - kEvidenceRowSlack);
    // The heading's drop counts towards its height here and is taken off again when placing, so
    // the row is tall enough for the lowered heading.
    const int hh = hfw(heading_, headW) + kEvidenceHeadingDrop, sh = hfw(source_, srcW);
    const int qh = quote_ ? hfw(quote_, quoteW) : 0;
    if (apply) {
      // The heading sits 1.5 px lower to meet the quote's first line.
      place(heading_, 0, top + kEvidenceHeadingDrop, int(headW), hh - kEvidenceHeadingDrop);
      if (quote_) place(quote_, int(headW + kEvidenceQuoteGap), top, int(quoteW), qh);
      place(source_, int(w - srcW), top, int(srcW), sh);
    }
    // The tallest part decides: with 21, 42 and 20 px the block is 8 + 42 + 7 = 57 px high.
    return top + std::max({hh, qh, sh}) + bottom;
  }
  // Too narrow for a row, the parts are stacked in the order heading, quote, source, and y moves
  // down by each one's height.
  int y = top;
  for (QWidget* c : {heading_, quote_, source_}) {
    if (!c) continue;
    const int h = hfw(c, w);
    if (c == source_) {
      // The link is only as wide as its own text, up to the block's width, rather than spanning
      // the line like the other two.
      const int sw = std::min<int>(source_->sizeHint().width(), int(w));
      if (apply) place(c, 0, y, sw, h);
    } else if (apply) {
      place(c, 0, y, int(w), h);
    }
    y += h;
  }
  return y + bottom;
}

QSize EvidenceBlock::sizeHint() const {
  return {kEvidenceHintWidth, heightForWidth(kEvidenceHintWidth)};
}
// A zero minimum lets the column shrink the block below the 400 px of its hint.
QSize EvidenceBlock::minimumSizeHint() const { return {0, 0}; }
int EvidenceBlock::heightForWidth(int width) const { return arrange(width, false); }
// Children are placed only here, as no layout does it.
void EvidenceBlock::resizeEvent(QResizeEvent*) { arrange(width(), true); }

// The rule is drawn inside the top 8 px that arrange keeps free, so it never touches the text.
void EvidenceBlock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRectF(0, 0, width(), kEvidenceRuleThickness), ql().line);
}

LinkCard::LinkCard(const BranchTwig& twig, const QString& date, bool open,
                   std::function<void()> onToggle, QWidget* parent)
    : Themed(parent) {
  setObjectName(QStringLiteral("cz-card"));
  ui::setAccessibleRole(this, QAccessible::Grouping);
  setAccessibleName(twig.title);
  const l10n::L& l = l10n::L::of();
  auto* col = new QVBoxLayout(this);
  // The card's top margin is part of the widget: the content starts 12 + 14 = 26 px down, and
  // paintEvent starts the box at the same 12 px.
  col->setContentsMargins(kCardPaddingX, kCardMarginTop + kCardPaddingY, kCardPaddingX,
                          kCardPaddingY);
  col->setSpacing(0);

  const QString side = twig.cause ? l.czCauses() : l.czEffects();
  const QString rest = QStringLiteral("  ·  ") + kindLabel(l, twig.kind) + QStringLiteral("  ·  ") +
                       widgets::czStrengthLabel(l, twig.strength) + QStringLiteral("  ·  ") +
                       data::dotDay(date);
  // The builder captures copies because it may run after the constructor has returned, when the
  // twig reference may no longer be valid. The other text builders below do the same.
  auto* meta = styledText(
      [side, rest, field = twig.field](const core::Ql& ql) {
        const ui::TextStyle s{
            .pixelSize = kMetaTextSize, .lineHeight = 1.5, .color = ql.muted, .tabular = true};
        return QList<Span>{{side, s.withWeight(700).withColor(ql.dom(field).text)}, {rest, s}};
      },
      this);
  meta->setObjectName(QStringLiteral("cz-card-meta"));
  meta_ = meta;
  col->addWidget(meta);

  addGap(col, kCardSmallGap);
  auto* title = styledText(
      [t = widgets::keepAll(twig.title)](const core::Ql& ql) {
        return QList<Span>{{t,
                            {.pixelSize = kCardTitleSize,
                             .weight = 700,
                             .letterSpacing = -0.35,
                             .lineHeight = 1.4,
                             .color = ql.ink}}};
      },
      this);
  title->setObjectName(QStringLiteral("cz-card-title"));
  ui::setAccessibleRole(title, QAccessible::Heading);
  col->addWidget(title);

  // A label equal to the title would only repeat it, so it is dropped along with its gap.
  if (!twig.label.isEmpty() && twig.label != twig.title) {
    addGap(col, kCardSmallGap);
    auto* label = styledText(
        [t = widgets::keepAll(twig.label)](const core::Ql& ql) {
          return QList<Span>{{t,
                              {.pixelSize = kCardLabelSize,
                               .letterSpacing = -0.1,
                               .lineHeight = 1.65,
                               .color = ql.body}}};
        },
        this);
    label->setObjectName(QStringLiteral("cz-card-label"));
    col->addWidget(label);
  }

  if (const auto& ind = twig.indicator) {
    addGap(col, kCardFactGap);
    auto* fact = styledText(
        [i = *ind, factLabel = l.czFact()](const core::Ql& ql) {
          const data::FactTexts f = data::factText(i);
          const ui::TextStyle s{
              .pixelSize = kFactTextSize, .lineHeight = 1.6, .color = ql.ink, .tabular = true};
          // Reads as name, first day and value, arrow, second day and value, then the difference
          // in brackets.
          const QString line = i.name + QLatin1Char(' ') + data::dotDay(i.fromT) +
                               QLatin1Char(' ') + f.fromText + QStringLiteral(" → ") +
                               data::dotDay(i.toT) + QLatin1Char(' ') + f.toText +
                               QStringLiteral(" (") + f.diffText + QLatin1Char(')');
          return QList<Span>{{factLabel + QStringLiteral("  "),
                              s.withSize(kFactLabelSize).withWeight(700).withColor(ql.muted)},
                             {line, s}};
        },
        this);
    fact->setObjectName(QStringLiteral("cz-card-fact"));
    col->addWidget(fact);
    // Source name and link are independent; the wrapping row is created when at least one of them
    // is there, so no empty row is added.
    if (!ind->source.isEmpty() || !ind->href.isEmpty()) {
      auto* wrap = new widgets::FlowBox(kFactSourceGap, 0, this);
      wrap->setObjectName(QStringLiteral("cz-card-fact-source"));
      if (!ind->source.isEmpty())
        wrap->addWidget(styledText(
            [s = ind->source](const core::Ql& ql) {
              return QList<Span>{
                  {s + QStringLiteral(" ·"),
                   {.pixelSize = kFactSourceSize, .lineHeight = 1.45, .color = ql.muted}}};
            },
            wrap));
      if (!ind->href.isEmpty())
        wrap->addWidget(new widgets::CzLinkText(
            l.czFinLink(), [this, href = ind->href] { widgets::czOpen(this, href); },
            kFactSourceSize, core::Ql::of(this).ink, 400, 2, wrap));
      col->addWidget(wrap);
    }
  }

  if (!twig.evidence.empty()) {
    addGap(col, kCardEvidenceGap);
    // No gap between blocks: each brings its own rule and its space above and below.
    for (const data::CzEvidence& ev : twig.evidence) col->addWidget(new EvidenceBlock(ev, this));
  }

  if (!twig.body.isEmpty()) {
    addGap(col, kCardAiGap);
    col->addWidget(new AiBox(twig.body, open, std::move(onToggle), this));
  }

  // The id has to be present before it is dereferenced, and it must also pass as an event id,
  // since the route is built from it.
  if (twig.linkedId && data::isEventId(*twig.linkedId)) {
    addGap(col, kCardSmallGap);
    auto* go = new widgets::CzLinkText(
        l.czGoRecord(),
        [this, route = widgets::eventRoute(*twig.linkedId)] {
          // The navigator is looked up at the tap, from where the card then sits, while the route
          // was fixed at construction.
          core::navigatorOf(this).push(route);
        },
        kCardLinkSize, core::Ql::of(this).ink, 700, 2, this);
    go->setObjectName(QStringLiteral("cz-card-go"));
    // The alignment keeps the link at its own width on the start side, which is the right in
    // right-to-left text.
    col->addWidget(go, 0, Qt::AlignLeading);
  }
}

// The cast is unchecked, so meta_ must go on pointing to what styledText made in the constructor.
QString LinkCard::metaText() const { return static_cast<widgets::StyledText*>(meta_)->text(); }

void LinkCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const core::Ql q = ql();
  p.setPen(QPen(q.edge(), kCardBorderWidth));
  p.setBrush(inkOver(q, 0.03));
  // The half-pixel inset centres the 1 px pen on whole pixels, keeping the border sharp and inside
  // the widget; the top edge runs at 12.5, below the margin.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, kCardMarginTop + 0.5, -0.5, -0.5),
                    kCardCornerRadius, kCardCornerRadius);
}

}  // namespace causalpanel
