// The column of a long list: items stand one under another at their heights for the width,
// and a change to one item moves only the items after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QSet>
#include <functional>

#include "app/widgets/stack_layout.h"
#include "move_watch.h"
#include "widget_env.h"

namespace {

// A block whose height follows the width: `area` pixels spread over the width.
class StackBlock : public QWidget {
 public:
  explicit StackBlock(int area) : area_(area) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
  }
  void setArea(int area) {
    area_ = area;
    updateGeometry();
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    ++asked;
    return area_ / std::max(1, w);
  }
  mutable int asked = 0;
  QSize sizeHint() const override { return {100, heightForWidth(100)}; }

 private:
  int area_;
};

struct StackColumn {
  QWidget host;
  widgets::StackLayout* stack = new widgets::StackLayout(&host);
  QList<StackBlock*> blocks;

  explicit StackColumn(int n) {
    stack->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
      blocks << new StackBlock(200 * (10 + i));
      stack->insertWidget(i, blocks.last());
    }
    host.resize(200, stack->heightForWidth(200));
    host.show();
    layOut();
  }
  // Lays out now: the layout requests posted so far, then the stack itself (no time passes).
  void layOut() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    stack->activate();
  }
  // Every shown block stands right under the one before, as tall as it asks at the width.
  void expectStacked() const {
    int y = 0;
    for (int i = 0; i < stack->count(); ++i) {
      QWidget* w = stack->itemAt(i)->widget();
      if (w->isHidden()) continue;
      EXPECT_EQ(w->geometry(), QRect(0, y, 200, w->heightForWidth(200))) << "item " << i;
      y += w->heightForWidth(200);
    }
    EXPECT_EQ(stack->heightForWidth(200), y);
  }
};

TEST(StackLayoutTest, AChangeMovesOnlyTheItemsAfterIt) {
  struct Case {
    const char* name;
    std::function<void(StackColumn&)> change;
    QList<int> moved;  // the first blocks' indices that may move; the rest must not
  };
  const Case cases[] = {
      {"an item grows", [](StackColumn& c) { c.blocks[3]->setArea(200 * 40); }, {3, 4, 5}},
      {"the last item shrinks", [](StackColumn& c) { c.blocks[5]->setArea(200 * 2); }, {5}},
      {"an item is hidden", [](StackColumn& c) { c.blocks[2]->hide(); }, {3, 4, 5}},
      {"an item is put in",
       [](StackColumn& c) {
         auto* b = new StackBlock(200 * 7);
         c.stack->insertWidget(2, b);
         b->show();
       },
       {2, 3, 4, 5}},
      {"an item is taken out",
       [](StackColumn& c) {
         c.stack->removeWidget(c.blocks[1]);
         c.blocks[1]->hide();
       },
       {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StackColumn column(6);
    column.expectStacked();
    testsupport::MoveWatch moves;
    for (StackBlock* b : column.blocks) {
      b->installEventFilter(&moves);
      b->asked = 0;
    }
    c.change(column);
    column.layOut();
    // The items before the change are neither placed again nor measured again: the layout
    // answers from their kept sizes.
    for (int i = 0; i < column.blocks.size(); ++i) {
      if (c.moved.contains(i)) continue;
      EXPECT_FALSE(moves.touched.contains(column.blocks[i])) << i;
      EXPECT_EQ(column.blocks[i]->asked, 0) << i;
    }
    column.expectStacked();
  }
}

TEST(StackLayoutTest, HeightsFollowTheWidthAskedAndTheHostsWidth) {
  StackColumn column(4);
  int sum = 0;
  for (StackBlock* b : column.blocks) sum += b->heightForWidth(400);
  EXPECT_EQ(column.stack->heightForWidth(400), sum);
  EXPECT_EQ(column.stack->heightForWidth(200), 200 / 200 * (10 + 11 + 12 + 13));
  // Asked again after a change, both widths answer the new heights.
  column.blocks[0]->setArea(200 * 30);
  EXPECT_EQ(column.stack->heightForWidth(200), 30 + 11 + 12 + 13);
  EXPECT_EQ(column.stack->heightForWidth(400), sum - 10 * 200 / 400 + 30 * 200 / 400);
  column.host.resize(400, column.stack->heightForWidth(400));
  column.layOut();
  int y = 0;
  for (StackBlock* b : column.blocks) {
    EXPECT_EQ(b->geometry(), QRect(0, y, 400, b->heightForWidth(400)));
    y += b->height();
  }
}

}  // namespace
