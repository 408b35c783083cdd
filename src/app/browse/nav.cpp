/*
 * Opens one web page, its address fixed at build time, outside the app.
 */
#include "app/browse/nav.h"

#include <QUrl>

#include "app/widgets/url_open.h"
#include "build_settings.h"

namespace browse {

void openSibling(const QObject* from) {
  widgets::openExternal(from, QUrl(QString::fromUtf8(buildsettings::kSiblingUrl)));
}

}  // namespace browse
