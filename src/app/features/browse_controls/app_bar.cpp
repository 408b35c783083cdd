/*
 * Lays out a 52 px bar with an optional back button and an optional title, and hides the button
 * when the navigator has nothing to pop. The constructor decides whether a button exists at all,
 * and showEvent() decides on each showing whether it is visible. backAction() supplies a ready
 * handler for that button.
 */
#include "app/features/browse_controls/app_bar.h"
#include "app/core/navigation.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPainter>

#include "app/core/theme.h"
#include "app/widgets/styled_text.h"
#include "platform/router/router.h"

namespace browse {

AppBar::AppBar(QString title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), title_(std::move(title)) {
  setObjectName(QStringLiteral("app-bar"));
  setFixedHeight(52);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 16, 0);
  row->setSpacing(4);
  // With no handler back_ stays null, which showEvent() relies on.
  if (onBack) {
    auto* back = new widgets::StyledText(this);
    back_ = back;
    back->setObjectName(QStringLiteral("app-bar-back"));
    back->setAccessibleRole(QAccessible::Button);
    back->setAccessibleName(QStringLiteral("Back"));
    back->setPadding(QMarginsF(10, 8, 10, 8));
    back->setOnTap(std::move(onBack));
    back->setBuild([this](const core::Ql& ql) {
      // Read inside the builder, so a rebuild picks the arrow for the layout direction of that
      // moment.
      const bool rtl = layoutDirection() == Qt::RightToLeft;
      ui::TextStyle s{.pixelSize = 22, .weight = 500, .color = ql.ink};
      return QList<widgets::Span>{{rtl ? QStringLiteral("→") : QStringLiteral("←"), s}};
    });
    back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(back);
  }
  if (!title_.isEmpty()) {
    auto* t = new widgets::StyledText(this);
    t->setObjectName(QStringLiteral("app-bar-title"));
    t->setAccessibleRole(QAccessible::Heading);
    t->setOptions({.maxLines = 1});
    t->setBuild([title = title_](const core::Ql& ql) {
      return QList<widgets::Span>{{title, core::headStyle(20).withColor(ql.ink)}};
    });
    row->addWidget(t, 1);
  } else {
    // Without a title the stretch takes up the free width and keeps the back button at the start
    // edge.
    row->addStretch(1);
  }
}

void AppBar::paintEvent(QPaintEvent*) {}

// A page is built before the router puts it on its stack, so whether there is a page to go
// back to is known only once the bar is shown.
void AppBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!back_) return;
  back_->setVisible(core::navigator().canPop());
}

}  // namespace browse

namespace browse {

std::function<void()> backAction() {
  return [] {
    core::Navigator& nav = core::navigator();
    // Asked again at tap time, since the stack may have changed after the bar was shown.
    if (nav.canPop()) nav.pop();
  };
}

}  // namespace browse
