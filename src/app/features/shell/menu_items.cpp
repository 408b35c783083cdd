/*
 * Derives the entries of the top menu, tab bar and more sheet from one ordered list, so a position
 * there doubles as a branch index.
 */
#include "app/features/shell/menu_items.h"

#include "app/l10n/l.h"

namespace shell {
namespace {
MenuItem item(ShellIcon icon, const QString& label, int badge = 0) {
  return MenuItem{badge, icon, icon, label};
}
}  // namespace

QList<MenuItem> menuItems(const l10n::L& l, int trackingNew) {
  return {
      item(ShellIcon::home, l.tabHome()),    item(ShellIcon::tree, l.tabMap()),
      item(ShellIcon::list, l.tabRank()),    item(ShellIcon::commit, l.tabTracking(), trackingNew),
      item(ShellIcon::monitor, l.tabLive()), item(ShellIcon::chat, l.tabComments()),
      item(ShellIcon::info, l.tabAbout())};
}

QList<MenuItem> tabItems(const l10n::L& l, int trackingNew) {
  // Keeps positions 0 to 3 equal to their branch indexes; position 4 here is "More", not branch 4.
  QList<MenuItem> items = menuItems(l, trackingNew).mid(0, 4);
  items.push_back(item(ShellIcon::dots, l.tabMore()));
  return items;
}

QList<MoreItem> moreItems(const l10n::L& l) {
  QList<MoreItem> items;
  const QList<MenuItem> menu = menuItems(l);
  // Picks up where tabItems cuts off: 4, 5 and 6, then settings as 7.
  for (int i = 4; i < menu.size(); ++i) items.push_back({menu[i].icon, i, menu[i].label});
  items.push_back({ShellIcon::gear, 7, l.tabSettings()});
  return items;
}

QString badgeText(int badge) { return QString::number(qMin(badge, 99)); }

}  // namespace shell
