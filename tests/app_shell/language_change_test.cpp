// A change of language reaches every text the pages built: on every route, after a switch,
// the window holds no text that only the previous language has.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <algorithm>

#include "app/browse/country_confirm.h"
#include "app/core/settings.h"
#include "app/features/shell/quillet_app.h"
#include "app/l10n/key_info.h"
#include "app/widgets/styled_text.h"
#include "shell_fixture.h"
#include "task_run.h"

using namespace testshell;

namespace {

// The catalog's texts without arguments in `from` that `to` has for none of its keys ("Start"
// is English for one key and German for another).
QSet<QString> onlyIn(const char* from, const char* to) {
  const auto a = l10n::lookupL(intl::Locale::parse(from));
  const auto b = l10n::lookupL(intl::Locale::parse(to));
  QSet<QString> texts, kept;
  for (int key = 0; key < l10n::kKeyCount; ++key) {
    if (!l10n::keyInfos()[key].args.empty()) continue;
    texts.insert(l10n::callKey(*a, key, {}));
    kept.insert(l10n::callKey(*b, key, {}));
  }
  return texts - kept;
}

// Every text the widgets under `root` hold that is one of `stale`, or holds a long one.
QStringList staleTexts(QWidget* root, const QSet<QString>& stale) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Asked on every turn of a wait: a set lookup for the whole text, a scan only for the few
  // texts long enough to be looked for inside others.
  QStringList longOnes;
  for (const QString& s : stale) {
    if (s.size() >= 16) longOnes << s;
  }
  QStringList found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    QStringList texts{w->accessibleName(), w->toolTip()};
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    if (auto* field = qobject_cast<QLineEdit*>(w)) texts << field->placeholderText();
    if (auto* styled = dynamic_cast<widgets::StyledText*>(w)) texts << styled->text();
    for (const QString& t : texts) {
      if (t.isEmpty()) continue;
      if (stale.contains(t) || std::any_of(longOnes.cbegin(), longOnes.cend(),
                                           [&](const QString& s) { return t.contains(s); })) {
        found << w->objectName() + ": " + t;
      }
    }
  }
  return found;
}

TEST(LanguageChange, NoPageKeepsATextOfThePreviousLanguage) {
  ShellFixture f({.guest = true});
  // The first-run country question is answered before a reader can reach the settings.
  f.store->setBool(QString::fromLatin1(browse::kPrefCountryAsked), true);
  auto* app = new shell::QuilletApp(&f.window, f.container.get());
  f.window.layout()->addWidget(app);
  f.window.resize(1000, 800);
  f.window.show();
  auto router = f.container->read(core::routerProvider);
  const QSet<QString> english = onlyIn("en", "de"), german = onlyIn("de", "en");
  auto switchTo = [&](const char* tag) {
    testsupport::runTask(
        f.container->notifier(core::settingsProvider).setLocale(intl::Locale::parse(tag)));
  };

  const char* const routes[] = {
      "/",
      "/map",
      "/ranking",
      "/tracking",
      "/live",
      "/comments",
      "/about",
      "/settings",
      "/recall",
      "/login",
      "/login/email",
      "/settings/language",
      "/settings/theme",
      "/settings/country",
      "/settings/notify",
      "/talk/rules",
      "/event/00000000-0000-4000-8000-000000000001",
  };
  for (const char* route : routes) {
    SCOPED_TRACE(route);
    router->go(QString::fromLatin1(route));
    ASSERT_TRUE(spinUntil([&] { return router->currentLocation() == route; }));
    switchTo("de");
    EXPECT_TRUE(spinUntil([&] { return staleTexts(&f.window, english).isEmpty(); }))
        << staleTexts(&f.window, english).join(" | ").toStdString();
    switchTo("en");
    EXPECT_TRUE(spinUntil([&] { return staleTexts(&f.window, german).isEmpty(); }))
        << staleTexts(&f.window, german).join(" | ").toStdString();
  }
}

}  // namespace
