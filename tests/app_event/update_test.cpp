// A long event page: rows built as they come into view, and new values, refreshes and
// tracking changes that update only the blocks whose inputs changed.
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "app/features/event/entry_row.h"
#include "app/features/event/event_body.h"
#include "app/features/event/event_sections.h"
#include "app/features/event/record_list.h"
#include "app/widgets/styled_text.h"
#include "event_fixture.h"
#include "platform/ui/paragraph.h"
#include "platform/ui/pull_to_refresh.h"
#include "settle.h"

using testsupport::settled;

namespace eventtest {
namespace {

using eventpage::EventScreen;
using eventpage::RecordList;

class EventUpdateTest : public EventFixture {
 protected:
  // A 500-record event's page, opened until its timeline shows; null if it does not.
  RecordList* openLongEvent(EventScreen*& page) {
    addEvent({.n = 1, .records = 500});
    page = open("/event/" + uid(1));
    if (!spinUntil([&] { return contentShown(page) && timeline(page); })) return nullptr;
    return timeline(page);
  }

  // Every slot counts its builds; the comments panel is a field to type in.
  void addOverrides(std::vector<state::Override>& o) override {
    auto block = [this](const char* name) {
      return [this, name](eventpage::EventScreen&, const data::EventItem&) -> QWidget* {
        ++builds[name];
        auto* w = new QWidget;
        w->setFixedHeight(20);
        return w;
      };
    };
    o.push_back(eventpage::trackBlockSlot.overrideWithValue(block("track")));
    o.push_back(eventpage::seriesPanelSlot.overrideWithValue(block("series")));
    o.push_back(eventpage::checkLinkSlot.overrideWithValue(block("check")));
    o.push_back(eventpage::causalPanelSlot.overrideWithValue(
        [this](state::Container&, const QString&) -> QWidget* {
          ++builds["causal"];
          return new QWidget;
        }));
    o.push_back(eventpage::commentsPanelSlot.overrideWithValue(
        [this](state::Container&, const QString&, std::optional<QString>) -> QWidget* {
          ++builds["comments"];
          auto* field = new QLineEdit;
          field->setObjectName("comment-field");
          return field;
        }));
  }

  RecordList* timeline(EventScreen* p) const {
    QWidget* all = p->findChild<QWidget*>(eventpage::kAllKey);
    return all ? static_cast<RecordList*>(all->findChild<QWidget*>(RecordList::kName)) : nullptr;
  }

  std::map<std::string, int> builds;
};

TEST_F(EventUpdateTest, ScrollingToTheEndBuildsEveryRowInOrder) {
  EventScreen* p = nullptr;
  RecordList* list = openLongEvent(p);
  ASSERT_NE(list, nullptr);
  // Opening builds what the screen needs, not the page's length.
  EXPECT_LT(list->builtCount(), 50);
  QScrollBar* bar = p->scrollArea()->verticalScrollBar();
  ASSERT_TRUE(spinUntil(
      [&] {
        bar->setValue(bar->maximum());
        return list->builtCount() == 500;
      },
      20000));
  ASSERT_EQ(list->rows().size(), 500);
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    const eventpage::EntryRow* row = list->rows()[i];
    ASSERT_EQ(row->title().plainText(), QStringLiteral("Step %1").arg(499 - i));  // newest first
    EXPECT_TRUE(row->isVisibleTo(p));
    EXPECT_EQ(row->hasHairline(), i != 499);
  }
  // The end of the page shows the oldest record.
  ASSERT_TRUE(spinUntil([&] {
    bar->setValue(bar->maximum());
    const QWidget* last = list->rows().last();
    const int y = last->mapTo(p->scrollArea()->viewport(), QPoint(0, 0)).y();
    return y >= 0 && y < p->scrollArea()->viewport()->height();
  }));
}

// End goes to the page's end, however few rows were built when it was pressed; a page step
// while the rest is being built leaves the view where the reader took it.
TEST_F(EventUpdateTest, EndGoesToTheLastRecord) {
  EventScreen* p = nullptr;
  RecordList* list = openLongEvent(p);
  ASSERT_NE(list, nullptr);
  QScrollBar* bar = p->scrollArea()->verticalScrollBar();
  settled();  // laid out, as a reader sees it
  const int opened = list->builtCount();
  ASSERT_LT(opened, 50);

  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_TRUE(spinUntil([&] { return list->builtCount() > opened + RecordList::kPage; }))
      << opened << " " << list->builtCount() << " " << bar->value() << "/" << bar->maximum();
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  const int stepped = bar->value();
  settled();
  EXPECT_EQ(bar->value(), stepped);
  EXPECT_LT(list->builtCount(), list->count());

  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  const auto lastShown = [&] {
    if (list->builtCount() < list->count()) return false;
    const QWidget* last = list->rows().last();
    const int y = last->mapTo(p->scrollArea()->viewport(), QPoint(0, 0)).y();
    return y >= 0 && y < p->scrollArea()->viewport()->height() && bar->value() == bar->maximum();
  };
  ASSERT_TRUE(spinUntil(lastShown, 20000)) << list->builtCount();
  EXPECT_EQ(list->rows().last()->title().plainText(), QStringLiteral("Step 0"));
  settled();
  EXPECT_EQ(bar->value(), bar->maximum());
}

// Resizes, moves and layout requests that reach a widget.
class RelayoutCounter : public QObject {
 public:
  int events = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::Resize || t == QEvent::Move || t == QEvent::LayoutRequest) ++events;
    return false;
  }
};

// Delivers what is posted, and what that posts in turn.
void drain() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

TEST_F(EventUpdateTest, AppendedRowsGoBelowAndLeaveTheRowsAboveAlone) {
  EventScreen* p = nullptr;
  RecordList* list = openLongEvent(p);
  ASSERT_NE(list, nullptr);
  QScrollBar* bar = p->scrollArea()->verticalScrollBar();
  const auto buildTo = [&](int n) {
    return spinUntil([&] {
      bar->setValue(bar->maximum());
      return list->builtCount() >= n;
    });
  };
  ASSERT_TRUE(buildTo(3 * RecordList::kPage));
  drain();
  RelayoutCounter counter;
  const QList<eventpage::EntryRow*> placed = list->rows();
  for (QWidget* row : placed) {
    row->installEventFilter(&counter);
    for (QWidget* w : row->findChildren<QWidget*>()) w->installEventFilter(&counter);
  }
  // Heights the list keeps at other widths (the scroll area asks with and without its bar)
  // follow the rows that come after.
  const int others[] = {list->width() - 17, list->width() - 120};
  for (int w : others) list->heightForWidth(w);
  ASSERT_TRUE(buildTo(int(placed.size()) + 2 * RecordList::kPage));
  drain();
  EXPECT_EQ(counter.events, 0);
  int y = 0;
  for (const eventpage::EntryRow* row : list->rows()) {
    EXPECT_EQ(QRect(row->mapTo(list, QPoint(0, 0)), row->size()),
              QRect(0, y, list->width(), row->heightForWidth(list->width())));
    y += row->height();
  }
  EXPECT_EQ(list->height(), y);
  for (int w : others) {
    int sum = 0;
    for (const eventpage::EntryRow* row : list->rows()) sum += row->heightForWidth(w);
    EXPECT_EQ(list->heightForWidth(w), sum) << w;
  }
}

// Rows are built and measured a few screens ahead in idle turns: a frame that scrolls a screen
// down then builds and shapes nothing, and the rows built ahead stand where rows built on
// demand would.
TEST_F(EventUpdateTest, RowsBuiltAheadLetAPageDownOnlyPlaceAndPaint) {
  EventScreen* p = nullptr;
  RecordList* list = openLongEvent(p);
  ASSERT_NE(list, nullptr);
  QScrollBar* bar = p->scrollArea()->verticalScrollBar();
  QWidget* view = p->scrollArea()->viewport();
  const auto rowsBelowView = [&] {
    return list->mapTo(view, QPoint(0, list->height())).y() - view->height();
  };
  for (int screen = 0; screen < 6; ++screen) {
    SCOPED_TRACE(screen);
    settled();
    ASSERT_LT(list->builtCount(), list->count());
    EXPECT_GE(rowsBelowView(), (RecordList::kLead - 2) * view->height());
    const int built = list->builtCount();
    const qint64 shaped = ui::Paragraph::builds();
    // One frame: the scroll, one pass of what it posted, the viewport painted.
    bar->setValue(bar->value() + bar->pageStep());
    QCoreApplication::sendPostedEvents();
    view->repaint();
    EXPECT_EQ(list->builtCount(), built);
    EXPECT_EQ(ui::Paragraph::builds(), shaped);
    EXPECT_GT(rowsBelowView(), 0);
  }
  // Rows built ahead are placed one under another at their measured heights, as on demand.
  list->buildAll();
  settled();
  int y = 0;
  for (const eventpage::EntryRow* row : list->rows()) {
    ASSERT_EQ(QRect(row->mapTo(list, QPoint(0, 0)), row->size()),
              QRect(0, y, list->width(), row->heightForWidth(list->width())));
    y += row->height();
  }
  EXPECT_EQ(list->height(), y);
}

TEST_F(EventUpdateTest, RowsFarFromViewDrawTheirTextAgainWhenBack) {
  EventScreen* p = nullptr;
  RecordList* list = openLongEvent(p);
  ASSERT_NE(list, nullptr);
  QScrollBar* bar = p->scrollArea()->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] {
    bar->setValue(bar->maximum());
    return list->builtCount() >= 6 * RecordList::kPage;
  }));
  drain();
  eventpage::EntryRow* first = list->rows().first();
  const int height = first->height();
  const qint64 shaped = ui::Paragraph::builds();
  bar->setValue(0);
  drain();
  // Its lines had gone: coming back shapes them again, at the same height.
  EXPECT_GT(ui::Paragraph::builds(), shaped);
  EXPECT_EQ(first->height(), height);
  const QImage title = first->grab(first->titleRect()).toImage();
  bool inked = false;
  for (int x = 0; x < title.width() && !inked; ++x)
    for (int yy = 0; yy < title.height() && !inked; ++yy) inked = qGray(title.pixel(x, yy)) < 128;
  EXPECT_TRUE(inked);
}

// Only rows near the view hold their texts, wherever the view goes: down to the end as rows
// come, back to the middle, to the top.
TEST_F(EventUpdateTest, OnlyRowsNearTheViewHoldTheirTexts) {
  EventScreen* p = nullptr;
  RecordList* list = openLongEvent(p);
  ASSERT_NE(list, nullptr);
  QScrollBar* bar = p->scrollArea()->verticalScrollBar();
  QWidget* view = p->scrollArea()->viewport();
  ASSERT_TRUE(spinUntil([&] {
    bar->setValue(bar->value() + bar->pageStep());
    return list->builtCount() == list->count();
  }));
  // `shown`: rows stand in the view there.
  const auto check = [&](const char* where, bool shown) {
    SCOPED_TRACE(where);
    drain();
    const int screen = view->height();
    const int top = list->mapFrom(view, QPoint(0, 0)).y();
    int inView = 0;
    for (const eventpage::EntryRow* row : list->rows()) {
      const int y = row->mapTo(list, QPoint(0, 0)).y();
      if (y + row->height() > top && y < top + screen) {
        EXPECT_TRUE(row->holdsText()) << "in view";
        ++inView;
      } else if (y + row->height() < top - 2 * screen ||
                 y > top + (2 + RecordList::kLead) * screen) {
        EXPECT_FALSE(row->holdsText()) << "far, at " << y;
      }
    }
    EXPECT_EQ(inView > 0, shown);
  };
  const int end = list->mapTo(p->body(), QPoint(0, list->height())).y();
  bar->setValue(end - view->height());
  check("end of the rows", true);
  bar->setValue(end / 2);
  check("middle", true);
  bar->setValue(end / 2 + 3 * bar->pageStep());
  check("three screens down", true);
  bar->setValue(0);
  check("top", false);
  // A new width measures every row again: the far ones let their texts go once more.
  const int end2 = list->mapTo(p->body(), QPoint(0, list->height())).y();
  bar->setValue(end2 - view->height());
  const int width = list->width();
  window->resize(window->width() - 200, window->height());
  drain();
  ASSERT_NE(list->width(), width);
  check("narrower, at the end of the rows", true);
}

TEST_F(EventUpdateTest, TrackingAndRefreshRebuildNoBlockWhoseInputsHeld) {
  addEvent({.n = 1, .records = 500});
  EventScreen* p = open("/event/" + uid(1));
  ASSERT_TRUE(spinUntil([&] { return contentShown(p) && timeline(p); }));
  QScrollBar* bar = p->scrollArea()->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] {
    bar->setValue(bar->maximum());
    return bar->maximum() > 6000;
  }));
  bar->setValue(5000);
  auto* field = p->findChild<QLineEdit*>("comment-field");
  ASSERT_NE(field, nullptr);
  field->setText("a comment being typed");
  const std::map<std::string, int> opened = builds;
  for (const char* slot : {"track", "series", "check", "causal", "comments"})
    EXPECT_EQ(opened.at(slot), 1) << slot;
  const eventpage::EventBlocks before = p->body()->blocks();
  const QList<eventpage::EntryRow*> rows = timeline(p)->rows();
  const int arrangements = p->body()->arrangements();

  // Records written since this time become new: the rows show it in place.
  p->setTracking(true, data::Instant::parseIso("2026-02-10T00:00:00Z"));
  settled();
  eventpage::EventBlocks after = p->body()->blocks();
  for (auto slot : {&eventpage::EventBlocks::head, &eventpage::EventBlocks::track,
                    &eventpage::EventBlocks::series, &eventpage::EventBlocks::glance,
                    &eventpage::EventBlocks::causal, &eventpage::EventBlocks::all,
                    &eventpage::EventBlocks::links, &eventpage::EventBlocks::comments,
                    &eventpage::EventBlocks::nativeAd, &eventpage::EventBlocks::closing})
    EXPECT_EQ(after.*slot, before.*slot);
  // Twelve new records now lead the latest panel instead of three: that one is new.
  EXPECT_NE(after.latest, before.latest);
  EXPECT_EQ(builds["check"], 2);
  for (const char* slot : {"track", "series", "causal", "comments"})
    EXPECT_EQ(builds[slot], 1) << slot;
  ASSERT_EQ(timeline(p)->rows().mid(0, rows.size()), rows);
  EXPECT_TRUE(rows.first()->highlighted());
  EXPECT_EQ(rows.first()->objectName(), "new-1-499");
  EXPECT_EQ(bar->value(), 5000);
  EXPECT_EQ(field->text(), "a comment being typed");

  // A pull to refresh reads the same event again: nothing is built again.
  const std::map<std::string, int> tracked = builds;
  p->pull()->trigger();
  ASSERT_TRUE(spinUntil([&] { return !p->pull()->isRefreshing() && contentShown(p); }));
  settled();
  EXPECT_EQ(p->body()->blocks(), after);
  EXPECT_EQ(builds, tracked);
  EXPECT_EQ(timeline(p)->rows().mid(0, rows.size()), rows);
  EXPECT_EQ(bar->value(), 5000);
  EXPECT_EQ(p->findChild<QLineEdit*>("comment-field"), field);
  EXPECT_EQ(field->text(), "a comment being typed");
  EXPECT_EQ(p->body()->arrangements(), arrangements);  // laid out once, never again

  // Tracking off: the rows lose their mark, in place.
  p->setTracking(false, std::nullopt);
  settled();
  EXPECT_FALSE(rows.first()->highlighted());
  EXPECT_EQ(p->body()->blocks().all, before.all);
}

}  // namespace
}  // namespace eventtest
