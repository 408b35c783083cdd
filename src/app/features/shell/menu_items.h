#pragma once
// The sections of the top menu, the tab bar and the more sheet, in branch order.
#include <QList>
#include <QString>

namespace l10n {
class L;
}

namespace shell {

enum class ShellIcon { home, tree, list, commit, monitor, chat, info, dots, gear, pip, dropDown };

struct MenuItem {
  int badge = 0;  // 0: none
  ShellIcon icon;
  ShellIcon selectedIcon;
  QString label;
};

struct MoreItem {
  ShellIcon icon;
  int index;
  QString label;
};

// The seven main sections; the position is the branch index.
QList<MenuItem> menuItems(const l10n::L& l, int trackingNew = 0);
// The first four sections and "More".
QList<MenuItem> tabItems(const l10n::L& l, int trackingNew);
// Live, comments, about and settings, with their branch indexes.
QList<MoreItem> moreItems(const l10n::L& l);

// The badge as shown: the number up to 99, "99" above.
QString badgeText(int badge);

}  // namespace shell
