/*
 * Lays out a label on the left and a wrapping run of links on the right. A link's click pushes its
 * route on the navigator found from this widget, while the closing link runs the caller's callback
 * and is kept out of links_.
 */
#include "app/features/event/link_group.h"
#include "app/core/navigation.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/features/event/event_style.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"

namespace eventpage {

using namespace metrics;

LinkGroup::LinkGroup(LinkGroupArgs args, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, kLinkGroupTop, 0, 0);
  row->setSpacing(kLinkGroupGap);

  auto* label = new widgets::StyledText;
  label->setObjectName(QStringLiteral("link-group-label"));
  label->setPadding(QMarginsF(0, kLinkGroupLabelTop, 0, 0));
  label->setMinimumWidth(kLinkGroupLabelMinWidth);
  label->setMaximumWidth(kLinkGroupLabelMaxWidth);
  // Maximum makes the label's size hint its ceiling, so spare width goes to the links, which have
  // the stretch of 1.
  label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  label->setBuild([t = args.label](const core::Ql& ql) {
    ui::TextStyle s{
        .pixelSize = kLinkGroupLabelSize, .weight = 800, .lineHeight = 1.3, .color = ql.ink};
    return QList<widgets::Span>{{t, s}};
  });
  row->addWidget(label, 0, Qt::AlignTop);

  auto* items = new widgets::FlowBox(kLinkGroupItemGapX, kLinkGroupItemGapY);
  items->setObjectName(QStringLiteral("link-group-items"));
  for (const auto& [text, route] : args.links) {
    // The route is copied into the handler because args is gone once the constructor ends; the
    // navigator is looked up at the click.
    auto* link =
        new widgets::TextLink(text, [this, to = route] { core::navigatorOf(this).push(to); });
    links_ << link;
    items->addWidget(link);
  }
  if (args.more) {
    more_ = new widgets::TextLink(*args.more, args.onMore,
                                  {.size = kLinkGroupMoreSize, .color = core::Ql::of(this).muted});
    more_->setObjectName(QStringLiteral("link-group-more"));
    items->addWidget(more_);
  }
  row->addWidget(items, 1, Qt::AlignTop);
}

}  // namespace eventpage
