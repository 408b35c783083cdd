/*
 * Lays out a page's top bar as one row: an optional back arrow, then the title or an empty
 * stretch, then the actions in the order they are added. The arrow exists if a back callback was
 * given, and each time the bar is shown its visibility follows whether the navigator can pop. The
 * callback can come from backAction, which makes the same test again when it runs.
 */
#include "app/widgets/app_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include "app/core/navigation.h"
#include "app/core/theme.h"
#include "app/widgets/styled_text.h"
#include "platform/router/router.h"
#include "platform/ui/accessibility.h"

namespace widgets {

AppBar::AppBar(QString title, std::function<void()> onBack, QWidget* parent, const AppBarStyle& st)
    : QWidget(parent), title_(std::move(title)), st_(st) {
  setObjectName(QStringLiteral("app-bar"));
  setFixedHeight(st_.height);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(st_.margins);
  row->setSpacing(st_.spacing);
  if (onBack) {
    auto* back = new StyledText(this);
    back_ = back;
    back->setObjectName(QStringLiteral("app-bar-back"));
    ui::setAccessibleRole(back, QAccessible::Button);
    back->setAccessibleName(QStringLiteral("Back"));
    back->setPadding(st_.backPadding);
    back->setOnTap(std::move(onBack));
    back->setBuild([this](const core::Ql& ql) {
      // Back points against the reading direction, so a right-to-left layout gets the right arrow.
      const bool rtl = layoutDirection() == Qt::RightToLeft;
      ui::TextStyle s{
          .pixelSize = st_.backGlyphSize, .weight = st_.backGlyphWeight, .color = ql.ink};
      return QList<Span>{{rtl ? QStringLiteral("→") : QStringLiteral("←"), s}};
    });
    back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(back);
  }
  if (!title_.isEmpty()) {
    auto* t = new StyledText(this);
    t->setObjectName(QStringLiteral("app-bar-title"));
    ui::setAccessibleRole(t, QAccessible::Heading);
    t->setOptions({.maxLines = 1});
    t->setBuild([title = title_, size = st_.titleSize](const core::Ql& ql) {
      return QList<Span>{{title, core::headStyle(size).withColor(ql.ink)}};
    });
    row->addWidget(t, 1);
  } else {
    // Takes the free width in the title's place, so actions still sit at the far end.
    row->addStretch(1);
  }
}

void AppBar::addAction(QWidget* action) {
  action->setParent(this);
  // The cast relies on the constructor having installed a QHBoxLayout.
  static_cast<QHBoxLayout*>(layout())->addWidget(action, 0, Qt::AlignVCenter);
}

// Overridden to draw nothing: what is seen in the bar comes from its child widgets.
void AppBar::paintEvent(QPaintEvent*) {}

// A page is built before the router puts it on its stack, so whether there is a page to go
// back to is known only once the bar is shown.
void AppBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!back_) return;
  back_->setVisible(core::navigatorOf(this).canPop());
}

// The closure shares ownership of the navigator, so it stays valid as long as the callback is
// kept. With no page to go back to, the call does nothing.
std::function<void()> backAction(std::shared_ptr<core::Navigator> navigator) {
  return [navigator = std::move(navigator)] {
    if (navigator->canPop()) navigator->pop();
  };
}

}  // namespace widgets
