#pragma once
// Outside links of the browsing screens.
#include <QObject>

namespace browse {

// The sibling service's web page in the external browser (a build setting), through the URL
// launcher of the world `from` is in.
void openSibling(const QObject* from);

}  // namespace browse
