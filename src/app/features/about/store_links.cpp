/*
 * Joins the build's addresses with translated labels into a fresh list on each call. The mac entry
 * leads to the download page, while the other three use store addresses.
 */
#include "app/features/about/store_links.h"

#include "app/l10n/l.h"
#include "build_settings.h"

namespace about {

using buildsettings::kAndroidStoreUrl;
using buildsettings::kIosStoreUrl;
using buildsettings::kWindowsStoreUrl;

QString downloadPageUrl() { return QString::fromUtf8(buildsettings::kDownloadUrl); }

QString siblingUrl() { return QString::fromUtf8(buildsettings::kSiblingUrl); }

// The keys are fixed words, not translations, so object names made from them stay the same in
// every language.
QList<StoreEntry> storeEntries(const l10n::L& l) {
  return {
      {StoreIcon::phone, QStringLiteral("ios"), l.getIphone(), QString::fromUtf8(kIosStoreUrl)},
      {StoreIcon::android, QStringLiteral("android"), l.getAndroid(),
       QString::fromUtf8(kAndroidStoreUrl)},
      {StoreIcon::laptop, QStringLiteral("mac"), l.getMac(), downloadPageUrl()},
      {StoreIcon::desktop, QStringLiteral("windows"), l.getWindows(),
       QString::fromUtf8(kWindowsStoreUrl)},
  };
}

}  // namespace about
