// The desktop's keys and mouse buttons over the app's own route table: going back, scrolling
// a page, reaching its search field, and the focus a form opens with.
#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "app/core/locale_settings.h"
#include "platform/ui/modal.h"
#include "settle.h"
#include "shell_fixture.h"

using testsupport::settled;

using namespace testshell;

namespace {

// The ways to go back; the first test below runs every case with each of them.
enum class Input { escape, altLeft, backspace, mouseBack };

const char* nameOf(Input in) {
  switch (in) {
    case Input::escape:
      return "Escape";
    case Input::altLeft:
      return "Alt+Left";
    case Input::backspace:
      return "Backspace";
    case Input::mouseBack:
      return "mouse back button";
  }
  return "";
}

// Keys go where the desktop sends them: to the focused widget, else to the window.
void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* to = QApplication::focusWidget();
  // A focused widget in another window does not count, so the key cannot leave the window under
  // test.
  if (!to || to->window() != &window) to = &window;
  QTest::keyClick(to, key, mods);
}

void send(QWidget& window, Input in) {
  switch (in) {
    case Input::escape:
      return press(window, Qt::Key_Escape);
    case Input::altLeft:
      return press(window, Qt::Key_Left, Qt::AltModifier);
    case Input::backspace:
      return press(window, Qt::Key_Backspace);
    case Input::mouseBack: {
      const QPoint centre = window.rect().center();
      // childAt gives the innermost child at the centre, or null where the window is bare. The
      // click goes to that widget, as a real one would, so its position has to be mapped into that
      // widget's coordinates.
      QWidget* under = window.childAt(centre);
      QWidget* target = under ? under : &window;
      QTest::mouseClick(target, Qt::BackButton, {}, target->mapFrom(&window, centre));
      return;
    }
  }
}

// A host that exists but is hidden does not count as open; null means that no modal is showing.
ui::ModalHost* openModal(QWidget& window) {
  for (ui::ModalHost* host : window.findChildren<ui::ModalHost*>()) {
    if (host->isVisible()) return host;
  }
  return nullptr;
}

// ASSERT_NE returns only from this helper: a sheet that did not open is recorded as a failure, but
// the calling test goes on.
void openSheet(ShellFixture& f) {
  ui::showBottomSheet(&f.window, new QWidget);
  ASSERT_NE(openModal(f.window), nullptr);
}

void openDialog(ShellFixture& f) {
  ui::showDialog(&f.window, new QWidget);
  ASSERT_NE(openModal(f.window), nullptr);
}

// The reader's country is settled (its question has tests of its own), the window active.
void activate(ShellFixture& f) {
  f.store->setString(QString::fromLatin1(core::kPrefCountryAt), "2026-01-01T00:00:00.000Z");
  f.router();
  // Activation takes effect later, through the window system. Until then
  // QApplication::focusWidget() can be null, and press() would send keys to the window instead of
  // the focused field.
  f.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
}

// Nine setups times four inputs, each checked for where it leads and whether a modal is left. At a
// root the expected place is the root itself: going back must not leave it.
TEST(Keys, BackKeysAndButtonOverPagesSheetsAndRoots) {
  struct Case {
    const char* what;
    std::function<void(ShellFixture&)> setUp;
    QString at;               // where every input leads
    QString atBackspace;      // where Backspace leads, when it differs (a text field)
    bool modalAfter = false;  // the modal stays (it is the only thing that closes)
  };
  const Case cases[] = {
      {"a branch root", [](ShellFixture& f) { f.router().go("/ranking"); }, "/ranking"},
      {"the home root", [](ShellFixture& f) { f.router().go("/"); }, "/"},
      {"a page pushed over home",
       [](ShellFixture& f) {
         f.router().go("/");
         f.router().push("/tag/flood");
       },
       "/"},
      {"two pages pushed: one comes off",
       [](ShellFixture& f) {
         // The stack is ranking, person, list. One step back must stop at the person page; ending
         // at the ranking would mean two pages came off.
         f.router().go("/ranking");
         f.router().push("/person/someone");
         f.router().push("/list/live");
       },
       "/person/someone"},
      {"recall over a branch",
       [](ShellFixture& f) {
         f.router().go("/about");
         f.router().push("/recall");
       },
       "/about"},
      {"the e-mail sign-in page, its field focused",
       [](ShellFixture& f) {
         // Backspace belongs to the focused text field here, so the page stays, while the other
         // three inputs return home.
         f.router().go("/");
         f.router().push("/login/email");
       },
       "/", "/login/email"},
      {"a sheet over a pushed page closes alone",
       [](ShellFixture& f) {
         f.router().go("/");
         f.router().push("/tag/flood");
         f.at();
         openSheet(f);
       },
       "/tag/flood"},
      {"a dialog over a branch root closes alone",
       [](ShellFixture& f) {
         // With a dialog open, the location must not move: the input is used up by closing the
         // dialog.
         f.router().go("/ranking");
         f.at();
         openDialog(f);
       },
       "/ranking"},
      {"the page-not-found alone goes home",
       [](ShellFixture& f) { f.router().go("/no/such/page"); }, "/"},
  };
  for (const Case& c : cases) {
    for (Input in : {Input::escape, Input::altLeft, Input::backspace, Input::mouseBack}) {
      SCOPED_TRACE(std::string(c.what) + ", " + nameOf(in));
      // A fresh shell for every pair of case and input, so no route, focus or modal carries over.
      ShellFixture f;
      activate(f);
      c.setUp(f);
      settled();
      send(f.window, in);
      // For the e-mail page this gives "/login/email" with Backspace and "/" with the others;
      // cases without a separate value use the same place for all four.
      const QString want =
          in == Input::backspace && !c.atBackspace.isEmpty() ? c.atBackspace : c.at;
      EXPECT_TRUE(spinUntil([&] { return f.router().currentLocation() == want; }))
          << f.router().currentLocation().toStdString();
      // The wait above ends as soon as the place matches, which at a root is before anything has
      // happened. Letting the events run and checking again catches a late or second step back.
      settled();
      EXPECT_EQ(f.router().currentLocation(), want);
      EXPECT_EQ(openModal(f.window) != nullptr, c.modalAfter);
    }
  }
}

// Both presses go to the same window, so this checks the order: the first takes only the sheet and
// leaves the page, the second takes the page.
TEST(Keys, EscapeClosesTheSheetThenPopsThePage) {
  ShellFixture f;
  activate(f);
  f.router().go("/");
  f.router().push("/tag/flood");
  EXPECT_EQ(f.at(), "/tag/flood");
  openSheet(f);
  press(f.window, Qt::Key_Escape);
  settled();
  EXPECT_EQ(openModal(f.window), nullptr);
  EXPECT_EQ(f.at(), "/tag/flood");
  press(f.window, Qt::Key_Escape);
  EXPECT_TRUE(spinUntil([&] { return f.router().currentLocation() == "/"; }));
}

TEST(Keys, PageKeysScrollThePage) {
  ShellFixture f;
  activate(f);
  f.window.resize(500, 600);
  f.router().go("/");
  f.router().push("/settings/language");
  ASSERT_EQ(f.at(), "/settings/language");
  auto* area = f.window.findChild<QAbstractScrollArea*>("language-scroll");
  ASSERT_NE(area, nullptr);
  QScrollBar* bar = area->verticalScrollBar();
  // The steps go two pages down. With a page of 500 and a maximum of 900, the second would stop at
  // 900 instead of 1000, so the range has to exceed two pages first.
  ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 2 * bar->pageStep(); }));
  // With nothing focused, press() sends the keys to the window, and no language row can take Space
  // for itself.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  const int page = bar->pageStep(), max = bar->maximum();
  // Each step starts where the one before it left the bar, so the order matters: Page Down and
  // Space go from 0 to two pages, Shift+Space and Page Up come back to 0.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int value;
  } steps[] = {
      {Qt::Key_End, Qt::NoModifier, max},       {Qt::Key_Home, Qt::NoModifier, 0},
      {Qt::Key_PageDown, Qt::NoModifier, page}, {Qt::Key_Space, Qt::NoModifier, 2 * page},
      {Qt::Key_Space, Qt::ShiftModifier, page}, {Qt::Key_PageUp, Qt::NoModifier, 0},
      {Qt::Key_End, Qt::ControlModifier, max},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(QKeySequence(s.key | s.mods).toString().toStdString());
    press(f.window, s.key, s.mods);
    // Read right after the key, without a wait: the bar has to be at its new value when the key
    // press returns.
    EXPECT_EQ(bar->value(), s.value);
  }
  // A language row with the focus takes Space itself: it picks the language.
  EXPECT_EQ(f.router().currentLocation(), "/settings/language");
}

TEST(Keys, CtrlFReachesThePagesSearchField) {
  ShellFixture f;
  activate(f);
  f.router().go("/");
  settled();
  press(f.window, Qt::Key_F, Qt::ControlModifier);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->objectName(), "home-search");

  f.router().push("/recall");
  EXPECT_EQ(f.at(), "/recall");
  // The home page's field could still hold the focus under the pushed page. Clearing it shows that
  // the focus found below was set by Ctrl+F on this page.
  focus->clearFocus();
  press(f.window, Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "recall-field");
  // A page without a search field: nothing takes the focus.
  f.router().push("/tag/flood");
  EXPECT_EQ(f.at(), "/tag/flood");
  QApplication::focusWidget()->clearFocus();
  press(f.window, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// The focus is checked right after the page opens, with no click or Tab before it.
TEST(Keys, FormsOpenWithTheFocusInTheirFirstField) {
  const struct {
    const char* path;
    const char* field;
  } cases[] = {{"/login/email", "email-field"}, {"/login/reset", "email-field"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ShellFixture f;
    activate(f);
    f.router().go("/");
    f.router().push(c.path);
    ASSERT_EQ(f.at(), c.path);
    QWidget* focus = f.window.focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), c.field);
    // Typing goes into it.
    QTest::keyClicks(QApplication::focusWidget(), "me@example.org");
    // The keys went to the application's focus widget, and the text is read from the one the
    // window reported earlier, so a match shows they are the same field.
    EXPECT_EQ(qobject_cast<QLineEdit*>(focus)->text(), "me@example.org");
  }
}

// Enter presses the focused push button, as Space does (outside a dialog Qt's own buttons
// leave Enter alone).
TEST(Keys, EnterPressesTheFocusedButton) {
  ShellFixture f;
  activate(f);
  f.router().go("/");
  f.router().push("/login/email");
  ASSERT_EQ(f.at(), "/login/email");
  auto* forgot = f.window.findChild<QWidget*>("email-forgot");
  ASSERT_NE(forgot, nullptr);
  // Focus is set directly, not with a click, so only Enter can have opened the reset page.
  forgot->setFocus(Qt::TabFocusReason);
  press(f.window, Qt::Key_Return);
  EXPECT_TRUE(spinUntil([&] { return f.router().currentLocation() == "/login/reset"; }));
}

}  // namespace
