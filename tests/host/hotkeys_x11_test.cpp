// The hotkey service on an X server of its own (run by under_xvfb.sh), keys typed from
// outside with xdotool as another program would; offscreen it checks that it refuses.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QProcess>
#include <cstdlib>
#include <memory>

#include "host/x11_hotkeys.h"
#include "platform/services/errors.h"
#include "qstring_print.h"
#include "spin.h"
#include "task_run.h"

namespace host {
namespace {

using services::HotKey;
using testsupport::runTask;
using testsupport::spinUntil;

// The upper 16 bits are the HID keyboard page, 7, and the lower ones the usage. Letters start at
// 0x04 for A, so G is 0x04 + 6 = 0x0A and P is 0x04 + 15 = 0x13.
constexpr quint32 kG = 0x70000 + 0x0A, kP = 0x70000 + 0x13;
constexpr quint8 kGKeycode = 42;              // evdev's G, plus 8
constexpr quint16 kNumLock = XCB_MOD_MASK_2;  // where Xvfb's keymap puts Num Lock

bool onX() { return QGuiApplication::platformName() == u"xcb"; }

// Blocks until xdotool ends. Our own events are still unread then, so the tests spin afterwards
// before they look at a counter. A missing xdotool gives a negative code and so false.
bool xdotool(const QStringList& args) { return QProcess::execute("xdotool", args) == 0; }

// The connection belongs to Qt and must not be closed here. Other platforms have no such interface
// and give null, so call this only when onX() holds.
xcb_connection_t* qtConnection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}
xcb_window_t rootOf(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The lock modifiers now on, as the server keeps them.
quint16 lockState() {
  xcb_connection_t* c = qtConnection();
  xcb_query_pointer_reply_t* r =
      xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr);
  // The reply's mask also carries held modifiers and mouse buttons, so only the two lock bits are
  // kept. A failed query gives 0, which reads the same as no lock on.
  const quint16 mask = r ? r->mask & (XCB_MOD_MASK_LOCK | kNumLock) : 0;
  std::free(r);
  return mask;
}

// Another X client: its grab of a combination, checked as ours are.
struct OtherClient {
  // Needs a connection of its own: the server refuses a grab only when a different client holds
  // the combination.
  OtherClient() : c(xcb_connect(nullptr, nullptr)) {}
  // Closing the connection makes the server drop this client's grabs.
  ~OtherClient() { xcb_disconnect(c); }
  bool grab(quint16 modifiers, quint8 keycode) {
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 0, rootOf(c), modifiers, keycode,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Waits for the server's verdict, so on return the combination is either held or refused. A
    // refusal, such as one for a combination already taken, comes as an error that the caller has
    // to free.
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    std::free(error);
    return error == nullptr;
  }
  xcb_connection_t* c;
};

class HotkeysOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onX()) {
      // With the variable set, a missing server fails the run, so a run meant for X cannot pass by
      // skipping every test.
      if (qEnvironmentVariableIsSet("QUILLET_NEEDS_X11")) FAIL() << "no X server";
      GTEST_SKIP() << "needs an X server (host_hotkeys_xvfb)";
    }
  }
  // Key and modifiers together form the id, so one key can be registered with two sets of
  // modifiers. The action keeps the pointer, so the counter must live as long as the action can
  // run. A failed registration comes out of runTask as an exception.
  void add(X11Hotkeys& keys, quint32 physicalKey, int modifiers, int* runs) {
    HotKey key{physicalKey, modifiers, QString::number(physicalKey) + QString::number(modifiers)};
    runTask(keys.registerHotKey(key, [runs] { ++*runs; }));
  }
  // Command is typed as Ctrl and Option as Alt in the tests below.
  static constexpr int kCtrlShift = HotKey::Command | HotKey::Shift;
  static constexpr int kAltShift = HotKey::Option | HotKey::Shift;
};

TEST_F(HotkeysOnX, KeycodesAreThePhysicalKeysOfTheServersKeymap) {
  xcb_connection_t* c = qtConnection();
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Both ends count. X keycodes lie within 8 to 255, so there are at most 248 and the cast to
  // quint8 below loses nothing.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto* map = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(count)), nullptr);
  ASSERT_NE(map, nullptr);
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const auto keysymOf = [&](quint8 keycode) {
    // The table has one row per keycode, starting at the lowest, and the first column is the
    // symbol without Shift. With 8 as the lowest, keycode 42 is row 34.
    return syms[(keycode - setup->min_keycode) * map->keysyms_per_keycode];
  };
  // HID usages: a-z from 0x04, 1-9 from 0x1E, then 0; keysyms of letters and digits are ASCII.
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234567890");
  for (int i = 0; i < letters.size(); ++i) {
    // The string follows the usage order: index 0 is A at 0x04, index 26 is 1 at 0x1E, and index
    // 35 is 0 at 0x27.
    const std::optional<quint8> keycode = x11KeycodeOf(0x70000 + 0x04 + i);
    ASSERT_TRUE(keycode) << letters[i].toLatin1();
    EXPECT_EQ(keysymOf(*keycode), xcb_keysym_t(letters[i].unicode())) << letters[i].toLatin1();
  }
  std::free(map);
  // Unassigned low usages, a modifier key, A's usage on another page, and A's usage with no page:
  // none may yield a keycode.
  for (quint32 outside : {0x70000u, 0x70003u, 0x700E0u, 0x80004u, 0x4u}) {
    EXPECT_FALSE(x11KeycodeOf(outside)) << std::hex << outside;
  }
}

TEST_F(HotkeysOnX, CombinationsRunTheirActionsWhateverLocksAreOn) {
  X11Hotkeys keys;
  ASSERT_TRUE(keys.isAvailable());
  int fixed = 0, mini = 0;
  add(keys, kG, kCtrlShift, &fixed);
  add(keys, kG, kAltShift, &mini);
  struct Case {
    const char* name;
    QStringList locks;  // toggled on before, off after
    quint16 state;
  };
  const Case cases[] = {
      {"no lock", {}, 0},
      {"Num Lock", {"Num_Lock"}, kNumLock},
      {"Caps Lock", {"Caps_Lock"}, XCB_MOD_MASK_LOCK},
      {"both", {"Num_Lock", "Caps_Lock"}, quint16(kNumLock | XCB_MOD_MASK_LOCK)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& lock : c.locks) ASSERT_TRUE(xdotool({"key", lock}));
    // Wait until the server reports the lock state, or the keys below could be tested under the
    // wrong one.
    ASSERT_TRUE(spinUntil([&] { return lockState() == c.state; })) << lockState();
    const int fixedBefore = fixed, miniBefore = mini;
    // Neither a bare G nor a combination of other modifiers is taken.
    ASSERT_TRUE(xdotool({"key", "g", "ctrl+g", "shift+g", "ctrl+alt+shift+g", "ctrl+shift+g"}));
    ASSERT_TRUE(spinUntil([&] { return fixed > fixedBefore; }));
    ASSERT_TRUE(xdotool({"key", "alt+shift+g"}));
    ASSERT_TRUE(spinUntil([&] { return mini > miniBefore; }));
    // Keys arrive in the order typed, so by now the combinations sent before the last one have
    // been handled, and an extra run of the action would show here.
    EXPECT_EQ(fixed, fixedBefore + 1);
    EXPECT_EQ(mini, miniBefore + 1);
    // A second press of a lock key turns it off. The server outlives the test, so a lock left on
    // would reach the next case.
    for (const QString& lock : c.locks) ASSERT_TRUE(xdotool({"key", lock}));
    ASSERT_TRUE(spinUntil([&] { return lockState() == 0; }));
  }
}

// Counts the presses of a key the server sends, before the service sees them.
struct PressCounter final : QAbstractNativeEventFilter {
  explicit PressCounter(quint8 keycode) : keycode(keycode) {
    QCoreApplication::instance()->installNativeEventFilter(this);  // the last one runs first
  }
  ~PressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_key_press_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off. The detail of a
    // key press is its keycode, and it is read only once the type matches.
    if ((event->response_type & 0x7F) == XCB_KEY_PRESS && event->detail == keycode) ++presses;
    // False passes the event on, so counting does not keep it from the service.
    return false;
  }
  quint8 keycode;
  int presses = 0;
};

TEST_F(HotkeysOnX, AHeldKeyRunsItsActionOnce) {
  X11Hotkeys keys;
  int fixed = 0, marker = 0;
  add(keys, kG, kCtrlShift, &fixed);
  add(keys, kP, kAltShift, &marker);
  // Must be made after the service, so that its filter runs first and still counts presses the
  // service consumes.
  PressCounter presses(kGKeycode);
  // Held down, the server repeats the key.
  ASSERT_TRUE(xdotool({"keydown", "ctrl+shift+g"}));
  // Three presses are the first one and two repeats. The result is kept and checked only after the
  // key is released, because a failed assertion here would leave it held down on the server.
  const bool repeated = spinUntil([&] { return presses.presses >= 3; });
  ASSERT_TRUE(xdotool({"keyup", "g", "ctrl+shift"}));
  ASSERT_TRUE(repeated) << "no auto-repeat: " << presses.presses;
  ASSERT_TRUE(xdotool({"key", "alt+shift+p"}));  // arrives after every press above
  ASSERT_TRUE(spinUntil([&] { return marker == 1; }));
  EXPECT_EQ(fixed, 1);
  // Released, the next press counts again.
  ASSERT_TRUE(xdotool({"key", "ctrl+shift+g"}));
  ASSERT_TRUE(spinUntil([&] { return fixed == 2; }));
}

TEST_F(HotkeysOnX, ACombinationHeldByAnotherClientFailsAlone) {
  OtherClient holder;
  // Only one lock variant is held: the registration fails and keeps none of its variants.
  ASSERT_TRUE(holder.grab(XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK, kGKeycode));
  X11Hotkeys keys;
  int fixed = 0, mini = 0, pin = 0;
  // Registered before the failure, as pin is after it: both must work, so a refused combination
  // disturbs no other.
  add(keys, kG, kCtrlShift, &fixed);
  try {
    add(keys, kG, kAltShift, &mini);
    ADD_FAILURE() << "registered a combination another client holds";
  } catch (const services::ServiceError& e) {
    EXPECT_TRUE(e.message().contains(u"held by another program")) << e.message().toStdString();
  }
  add(keys, kP, kAltShift, &pin);
  ASSERT_TRUE(xdotool({"key", "ctrl+shift+g"}));
  ASSERT_TRUE(spinUntil([&] { return fixed == 1; }));
  ASSERT_TRUE(xdotool({"key", "alt+shift+p"}));
  ASSERT_TRUE(spinUntil([&] { return pin == 1; }));
  // The service is still alive here, so these grabs succeed only if the failed registration gave
  // back, or never kept, the variants that the holder does not have.
  OtherClient next;
  EXPECT_TRUE(next.grab(XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT, kGKeycode));
  EXPECT_TRUE(next.grab(XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | kNumLock, kGKeycode));
  EXPECT_EQ(mini, 0);
}

TEST_F(HotkeysOnX, UnregisteringOrGoingLetsEveryVariantGo) {
  const quint16 ctrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
  // A grab matches its modifiers exactly, locks included, so one combination takes four grabs.
  // Ctrl+Shift is 4 + 1 = 5; with Caps Lock (2) and Num Lock (16) the masks are 5, 7, 21 and 23.
  const quint16 variants[] = {0, XCB_MOD_MASK_LOCK, kNumLock,
                              quint16(kNumLock | XCB_MOD_MASK_LOCK)};
  int runs = 0;
  {
    SCOPED_TRACE("unregisterAll");
    X11Hotkeys keys;
    add(keys, kG, kCtrlShift, &runs);
    // Each temporary client lasts for one statement, and its disconnect drops what it grabbed, so
    // a probe does not keep the combination for itself.
    EXPECT_FALSE(OtherClient().grab(ctrlShift, kGKeycode));
    runTask(keys.unregisterAll());
    for (quint16 v : variants) EXPECT_TRUE(OtherClient().grab(ctrlShift | v, kGKeycode)) << v;
  }
  {
    SCOPED_TRACE("the service goes");
    auto keys = std::make_unique<X11Hotkeys>();
    add(*keys, kG, kCtrlShift, &runs);
    EXPECT_FALSE(OtherClient().grab(ctrlShift | kNumLock, kGKeycode));
    // Destroyed without unregisterAll, so the destructor alone has to release the grabs.
    keys.reset();
    for (quint16 v : variants) EXPECT_TRUE(OtherClient().grab(ctrlShift | v, kGKeycode)) << v;
  }
}

TEST(HotkeysOffX, EveryRegistrationFailsAsUnavailable) {
  if (onX()) GTEST_SKIP() << "runs offscreen";
  X11Hotkeys keys;
  EXPECT_FALSE(keys.isAvailable());
  HotKey key{kG, HotKey::Command | HotKey::Shift, QStringLiteral("fixed")};
  EXPECT_THROW(runTask(keys.registerHotKey(key, [] {})), services::ServiceError);
  // Clearing must not throw even where registering does.
  EXPECT_NO_THROW(runTask(keys.unregisterAll()));
}

}  // namespace
}  // namespace host
