#pragma once
// The program's icon: the window's, and the one the desktop entries and notices name
// ("quillet"), put into the user's hicolor theme so a desktop can find it by that name.
#include <QIcon>
#include <QString>

namespace host {

inline constexpr char kAppIconName[] = "quillet";

QIcon appIcon();

// The user's hicolor theme folder under $XDG_DATA_HOME (~/.local/share by default).
QString userIconTheme();
// Writes the icon as apps/quillet.png into `themeDir` (a hicolor folder) at the sizes that are
// missing there (a later start costs a stat per size). Throws services::ServiceError when a
// file cannot be written.
void installAppIcon(const QString& themeDir);

}  // namespace host
