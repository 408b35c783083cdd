/*
 * Paints a section's or settings page's name in the middle of an otherwise empty page. A page is
 * identified either by a branch index or by a route, and the title is worked out from whichever
 * was given. It is looked up at every paint, so no label is stored.
 */
#include "app/features/shell/placeholder_page.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/features/shell/menu_items.h"
#include "app/features/shell/shell_button.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"

namespace shell {

PlaceholderPage::PlaceholderPage(int branch, QWidget* parent) : QWidget(parent), branch_(branch) {
  setObjectName(QStringLiteral("placeholder-%1").arg(branch));
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
          qOverload<>(&QWidget::update));
}

PlaceholderPage::PlaceholderPage(const QString& route, QWidget* parent)
    : QWidget(parent), route_(route) {
  // Only the last segment goes into the name: "/settings/country" gives "placeholder-country".
  setObjectName(QStringLiteral("placeholder-") + route.section(QLatin1Char('/'), -1));
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
          qOverload<>(&QWidget::update));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new widgets::AppBar({}, widgets::backAction()));
  // The stretch takes the remaining height and keeps the bar at the top.
  column->addStretch(1);
}

QString PlaceholderPage::title() const {
  const l10n::L& l = l10n::L::of(this);
  if (route_.endsWith(QLatin1String("/theme"))) return l.theme();
  if (route_.endsWith(QLatin1String("/country"))) return l.country();
  if (route_.endsWith(QLatin1String("/notify"))) return l.notifySettings();
  // Settings is branch 7, beyond the menu's 0 to 6. For other values outside that range, such as
  // the -1 of an unrecognised route, value() yields an empty label instead of failing.
  if (branch_ == 7) return l.tabSettings();
  return menuItems(l).value(branch_).label;
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
  const core::Ql ql = core::Ql::of(this);
  QPainter p(this);
  p.fillRect(rect(), ql.bg);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(shellFont(22, 800));
  p.setPen(ql.muted);
  p.drawText(rect(), Qt::AlignCenter, title());
}

}  // namespace shell

#include "moc_placeholder_page.cpp"
