// The first-run screens in right-to-left and complex scripts paint something; with
// QUILLET_SHOT_DIR set the grabs are kept for a look by eye.
#include <QDir>

#include "app/core/theme.h"
#include "app/core/theme_fonts.h"
#include "app/features/about/about_screen.h"
#include "app/features/onboarding/language_row.h"
#include "app/features/onboarding/language_screen.h"
#include "app/features/recall/recall_screen.h"
#include "app/features/whats_new/whats_new_screen.h"
#include "firstrun_fixture.h"
#include "grab.h"

namespace firstruntest {
namespace {

// Adds the app fonts and the light theme to the first-run set-up, so that the grabs are drawn with
// the app's own look.
class Grabs : public Firstrun {
 protected:
  void SetUp() override {
    Firstrun::SetUp();
    core::loadAppFonts();
    core::Ql::setCurrent(core::Ql::build(core::AppTheme::light));
  }
  // A failed grab is recorded with EXPECT and does not end the test, so the remaining screens are
  // still painted and kept.
  void save(QWidget* w, const QString& name) {
    EXPECT_TRUE(testsupport::grabShowsSomething(w, name));
  }
};

TEST_F(Grabs, Screens) {
  for (const char* key : {"ar", "hi", "zh_Hant"}) {
    // Set again on each pass, so every language starts from the same platform locale; the
    // fixture's TearDown removes the override.
    intl::setPlatformLocaleOverride(intl::Locale::parse("en_US"));
    onboarding::LanguageScreen s(false);
    s.resize(480, 760);
    s.show();
    find<onboarding::LanguageRow>(&s, QString("language-") + key)->activate();
    save(&s, QString("language-") + key);
  }
  {
    whatsnew::WhatsNewScreen s({{"Follow a story to its end", "We keep recording until it ends.",
                                 "http://127.0.0.1:9/none.png"},
                                {"Second", "", "http://127.0.0.1:9/none.png"}},
                               l10n::L::of().tourTitle(), [] {});
    s.resize(480, 760);
    s.show();
    save(&s, "tour");
  }
  {
    fake->setRows("events", Json::array());
    // The search finds nothing, so the second recall grab shows the page after a search without
    // hits. The wait on isLoading() keeps that grab from catching the loading state instead.
    fake->onRpc("search_events",
                [](const Json&, const fakebackend::Request&) { return Json::array(); });
    recall::RecallScreen s;
    s.resize(600, 760);
    s.show();
    save(&s, "recall-before");
    s.search(QString("the ferry that sank"));
    EXPECT_TRUE(spinUntil([&] { return !s.isLoading(); }));
    save(&s, "recall-after");
  }
  // The width is part of the grab's name, so the narrow and the wide picture do not overwrite each
  // other.
  for (int w : {699, 1000}) {
    about::AboutScreen s;
    s.resize(w, 900);
    s.show();
    save(&s, QString("about-%1").arg(w));
  }
}

}  // namespace
}  // namespace firstruntest
