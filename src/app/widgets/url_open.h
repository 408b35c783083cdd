#pragma once
// Opens an outside web address in the browser through the URL launcher service; anything
// but http and https is refused.
#include <QUrl>

namespace widgets {

bool isWebAddress(const QUrl& url);
bool openExternal(const QUrl& url);

}  // namespace widgets
