// The body of a browsing list stands in blocks of items: a change far down the list re-places
// the items near it and shifts whole blocks, and the list stays stacked, in order for Tab and
// for the accessibility tree, with the keyboard focus (and its ring) where it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "app/browse/browse_list.h"
#include "move_watch.h"
#include "platform/ui/focus_ring.h"

namespace {

// An item with one control that takes the focus; heights vary so a wrong place shows.
QWidget* listItem(int n) {
  auto* item = new QWidget;
  item->setObjectName(QStringLiteral("item-%1").arg(n));
  auto* col = new QVBoxLayout(item);
  col->setContentsMargins(0, 0, 0, 0);
  auto* button = new QWidget;
  button->setObjectName(QStringLiteral("button-%1").arg(n));
  button->setFocusPolicy(Qt::StrongFocus);
  button->setFixedHeight(20 + n % 3 * 10);
  col->addWidget(button);
  return item;
}

QWidget* buttonOf(QWidget* item) {
  return item->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// The body's items in the order the widget tree holds them (what the accessibility tree
// follows).
void inTreeOrder(QWidget* w, QList<QWidget*>& out) {
  for (QObject* child : w->children()) {
    auto* c = qobject_cast<QWidget*>(child);
    if (!c) continue;
    if (c->objectName().startsWith(QLatin1String("item-")))
      out << c;
    else
      inTreeOrder(c, out);
  }
}

std::vector<std::string> namesOf(const QList<QWidget*>& widgets) {
  std::vector<std::string> names;
  for (const QWidget* w : widgets) names.push_back(w->objectName().toStdString());
  return names;
}

void layOut() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

TEST(BrowseListTest, AFarChangeMovesFewItemsAndKeepsOrderAndFocus) {
  ui::installFocusRings();
  constexpr int kItems = 400;
  struct Case {
    const char* name;
    std::function<void(QList<QWidget*>&)> change;
    int focused;  // index of the item whose control has the focus before, or -1
    bool byKey;   // that focus came from the keyboard (its ring is drawn)
  };
  const Case cases[] = {
      {"an item moves far down", [](QList<QWidget*>& l) { l.move(40, 360); }, 40, true},
      {"an item moves far up", [](QList<QWidget*>& l) { l.move(360, 40); }, 360, false},
      {"two items swap places", [](QList<QWidget*>& l) { l.swapItemsAt(40, 360); }, 40, true},
      {"an item is put in", [](QList<QWidget*>& l) { l.insert(50, listItem(kItems)); }, -1, false},
      {"an item is taken out", [](QList<QWidget*>& l) { l.removeAt(50); }, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* list = new browse::BrowseList(0, &window);
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list);
    window.resize(300, 400);
    QList<QWidget*> order;
    for (int n = 0; n < kItems; ++n) order << listItem(n);
    list->setBody(order);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    layOut();
    QWidget* moving = c.focused >= 0 ? order[c.focused] : nullptr;
    if (moving) {
      list->ensureWidgetVisible(moving);
      buttonOf(moving)->setFocus(c.byKey ? Qt::TabFocusReason : Qt::MouseFocusReason);
      layOut();
      ASSERT_EQ(ui::focusRingOf(buttonOf(moving)) != nullptr, c.byKey);
    }
    testsupport::MoveWatch moves;
    for (QWidget* w : order) w->installEventFilter(&moves);

    c.change(order);
    list->setBody(order);
    layOut();

    // Items the change passes by keep their places in their blocks: about a block's items
    // move, not every item between the two places (over 300 here).
    EXPECT_LT(moves.touched.size(), 100);
    // Stacked one under another in the new order, at the content's width.
    int y = order.first()->mapTo(list->content(), QPoint()).y();
    for (QWidget* w : std::as_const(order)) {
      const QPoint at = w->mapTo(list->content(), QPoint());
      EXPECT_EQ(at, QPoint(0, y)) << w->objectName().toStdString();
      EXPECT_EQ(w->width(), list->content()->width()) << w->objectName().toStdString();
      y += w->height();
    }
    QList<QWidget*> tree;
    inTreeOrder(list->content(), tree);
    EXPECT_EQ(namesOf(tree), namesOf(order));
    // Tab goes through the controls in the order they stand.
    QList<QWidget*> tabs;
    QWidget* w = buttonOf(order.first());
    for (int step = 0; step < 4 * kItems && tabs.size() < order.size(); ++step) {
      if (w->objectName().startsWith(QLatin1String("button-"))) tabs << w->parentWidget();
      w = w->nextInFocusChain();
    }
    EXPECT_EQ(namesOf(tabs), namesOf(order));
    if (moving) {
      EXPECT_EQ(QApplication::focusWidget(), buttonOf(moving));
      EXPECT_EQ(ui::focusRingOf(buttonOf(moving)) != nullptr, c.byKey);
    }
  }
}

}  // namespace
