/*
 * Stacks one heavy line of text over an optional chart in a column without margins or spacing. The
 * sentence is worked out once, in the constructor, and kept by the build function, while its
 * colour comes from the palette handed to each build.
 */
#include "app/features/event/glance_timeline.h"

#include <QVBoxLayout>

#include "app/features/event/bars.h"
#include "app/features/event/event_style.h"
#include "app/features/event/glance_geometry.h"
#include "app/l10n/l.h"
#include "app/widgets/styled_text.h"

namespace eventpage {

using namespace metrics;

GlanceTimeline::GlanceTimeline(const data::EventFlow& flow, bool concluded, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("glance-timeline"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  line_ = new widgets::StyledText;
  line_->setObjectName(QStringLiteral("glance-line"));
  line_->setBuild([text = glanceLine(l10n::L::of(), flow, concluded)](const core::Ql& ql) {
    ui::TextStyle s{.pixelSize = kGlanceLineSize,
                    .weight = 700,
                    .letterSpacing = kGlanceLineLetterSpacing,
                    .lineHeight = 1.5,
                    .color = ql.ink};
    return QList<widgets::Span>{{text, s}};
  });
  column->addWidget(line_);
  // Returning before the spacing is added leaves no empty gap under the line when there is no
  // chart.
  if (!showsChart(flow)) return;
  column->addSpacing(kGlanceLineToBarsGap);
  bars_ = new Bars(flow);
  column->addWidget(bars_);
}

}  // namespace eventpage
