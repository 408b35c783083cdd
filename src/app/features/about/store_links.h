#pragma once
// Where to get the application on other devices, in the order the about screen shows them.
#include <QList>
#include <QString>
#include <functional>

namespace l10n {
class L;
}

namespace about {

enum class StoreIcon { phone, android, laptop, desktop };

struct StoreEntry {
  StoreIcon icon;
  QString key;  // "ios", "android", "mac", "windows"; the button is keyed "get-<key>"
  QString label;
  QString url;
};

// The four entries with their labels from `l` and the build's addresses.
QList<StoreEntry> storeEntries(const l10n::L& l);

// The product's download page: the web base address and "/download".
QString downloadPageUrl();
QString siblingUrl();

}  // namespace about
