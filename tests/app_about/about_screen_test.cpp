/*
 * Checks the about screen's layout on both sides of its width limit, what its buttons and links
 * open, and that it paints. A launcher that records addresses replaces the real one, so taps are
 * judged by what they asked to open.
 */
#include "app/features/about/about_screen.h"

#include "app/features/about/store_button.h"
#include "app/widgets/text_link.h"
#include "firstrun_fixture.h"
#include "platform/services/registry.h"
#include "platform/services/url_launcher.h"
#include "settle.h"

using testsupport::settled;

namespace firstruntest {
namespace {

using about::AboutScreen;
using about::StoreButton;

class FakeLauncher : public services::UrlLauncher {
 public:
  bool openUrl(const QUrl& url, services::LaunchMode) override {
    opened << url.toString();
    return false;  // a failed launch shows nothing
  }
  QStringList opened;
};

class AboutTest : public Firstrun {};

TEST_F(AboutTest, WidthPicksGridAndHeading) {
  struct Case {
    int width;
    bool wide;
    qreal heading;
    // One pixel more turns the wide layout on: the heading grows from 26 to 30 and the last store
    // button moves from cell {1, 1} to {0, 3}.
    std::pair<int, int> lastCell;
  } cases[] = {{699, false, 26, {1, 1}}, {700, true, 30, {0, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    AboutScreen s(nullptr, container.get());
    s.resize(c.width, 800);
    s.show();
    settled();
    EXPECT_EQ(s.isWide(), c.wide);
    EXPECT_EQ(s.headingSize(), c.heading);
    EXPECT_EQ(s.cellOf(s.storeButtons().last()), c.lastCell);
    for (StoreButton* b : s.storeButtons()) EXPECT_GE(b->height(), StoreButton::kMinHeight);
  }
}

TEST_F(AboutTest, StoreButtonsAndLinks) {
  auto launcher = std::make_shared<FakeLauncher>();
  services.setUrlLauncher(launcher);
  AboutScreen s(nullptr, container.get());
  s.resize(800, 800);
  s.show();
  settled();
  const char* keys[] = {"get-ios", "get-android", "get-mac", "get-windows"};
  // The clicks must follow the order of storeButtons(), since the recorded list is compared whole
  // with the addresses collected from it below.
  for (const char* key : keys) click(find<QWidget>(&s, key));
  QStringList expected;
  for (StoreButton* b : s.storeButtons()) expected << b->entry().url;
  EXPECT_EQ(launcher->opened, expected);
  EXPECT_EQ(expected[2], about::downloadPageUrl());
  EXPECT_TRUE(expected[2].endsWith("/download"));
  // Settings switches branch (go), it does not push; the sibling opens outside.
  static_cast<ui::TapTarget*>(find<QWidget>(&s, "about-settings"))->activate();
  EXPECT_EQ(gone(), QStringList{"/settings"});
  EXPECT_TRUE(pushes().isEmpty());
  static_cast<ui::TapTarget*>(find<QWidget>(&s, "about-sibling"))->activate();
  // The four store clicks are already in the list, so only its last entry belongs to this tap.
  EXPECT_EQ(launcher->opened.last(), about::siblingUrl());
  // Unregisters the fake, so it does not stay behind as the launcher.
  services.setUrlLauncher(nullptr);
}

TEST_F(AboutTest, PaintsNarrowAndWide) {
  useAppLook();
  for (int w : {699, 1000}) {
    AboutScreen s(nullptr, container.get());
    s.resize(w, 900);
    s.show();
    // The width is part of the name, which keeps the two runs apart as about-699 and about-1000.
    expectPaints(&s, QString("about-%1").arg(w));
  }
}

}  // namespace
}  // namespace firstruntest
