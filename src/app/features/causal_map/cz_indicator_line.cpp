/*
 * Builds one line of text for an indicator and, below it, a wrapping row with the source and a
 * link. The constructor does the work once: it moves the data into indicator_, makes the widgets
 * and gives the texts build functions that take their colours from the palette they are handed. A
 * part without data gets no widget, so source_ or link_ stays null and callers have to check for
 * that.
 */
#include "app/features/causal_map/cz_indicator_line.h"

#include <QVBoxLayout>

#include "app/features/causal_map/causal_map_style.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/cz_link_text.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/styled_text.h"

namespace causalmap {

using namespace metrics;

using widgets::CzLinkText;
using widgets::FlowBox;
using widgets::Span;
using widgets::StyledText;

CzIndicatorLine::CzIndicatorLine(data::CzIndicator indicator, QWidget* parent)
    : QWidget(parent), indicator_(std::move(indicator)) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, kIndicatorPaddingBottom);
  box->setSpacing(0);
  line_ = new StyledText(this);
  // Figures and arrows read left to right whatever the interface direction.
  line_->setLayoutDirection(Qt::LeftToRight);
  // The function holds its own copy of the indicator. Each date, in the smaller muted style, comes
  // before the value it belongs to; the second value is the heavy one.
  line_->setBuild([i = indicator_](const core::Ql& ql) {
    const data::FactTexts f = data::factText(i);
    ui::TextStyle base;
    base.pixelSize = kIndicatorTextSize;
    base.lineHeight = 1.6;
    base.tabular = true;
    base.color = ql.ink;
    const ui::TextStyle meta = base.withSize(kIndicatorMetaSize).withColor(ql.muted);
    return QList<Span>{
        {i.name + QStringLiteral("  "), base},
        {data::dotDay(i.fromT) + QLatin1Char(' '), meta},
        {f.fromText + QStringLiteral(" → "), base},
        {data::dotDay(i.toT) + QLatin1Char(' '), meta},
        {f.toText, base.withWeight(800)},
        {QStringLiteral(" (") + f.diffText + QLatin1Char(')'), base},
    };
  });
  box->addWidget(line_);
  // With neither a source nor an address there is no row at all, and the layout ends with line_.
  if (indicator_.source.isEmpty() && indicator_.href.isEmpty()) return;
  auto* wrap = new FlowBox(kIndicatorSourceGap, 0, this);
  if (!indicator_.source.isEmpty()) {
    source_ = new StyledText(wrap);
    source_->setBuild([s = indicator_.source](const core::Ql& ql) {
      ui::TextStyle st;
      st.pixelSize = kIndicatorSourceSize;
      st.lineHeight = 1.45;
      st.color = ql.muted;
      return QList<Span>{{s + QStringLiteral(" ·"), st}};
    });
    wrap->addWidget(source_);
  }
  if (!indicator_.href.isEmpty()) {
    // The click handler carries its own copy of href.
    link_ = new CzLinkText(
        l10n::L::of().czFinLink(), [this, href = indicator_.href] { widgets::czOpen(this, href); },
        kIndicatorSourceSize, std::nullopt, 400, 2, wrap);
    wrap->addWidget(link_);
  }
  box->addWidget(wrap);
}

QString CzIndicatorLine::lineText() const { return line_->text(); }

}  // namespace causalmap
