// Ad slots: where withNativeAds puts them, the quiet rule, and that they take no space.
#include <gtest/gtest.h>
#include <QVBoxLayout>
#include <QWidget>

#include "app/features/ads/ad_slots.h"

namespace {

// The object names of the parts: items are "i<n>", slots keep their key.
QStringList shape(int count, const QList<bool>* quiet = nullptr) {
  // The items have no parent, so nothing else would free them. The loop below deletes each widget
  // of the returned list, items and slots alike.
  QList<QWidget*> items;
  for (int i = 1; i <= count; ++i) {
    items << new QWidget;
    items.back()->setObjectName(QStringLiteral("i%1").arg(i));
  }
  state::Container world;
  const QList<QWidget*> out = ads::withNativeAds(world, items, std::nullopt, quiet);
  QStringList names;
  for (QWidget* w : out) {
    // Only the first letter tells items from slots: "i4" is left out, "native-ad-4" is kept.
    if (!w->objectName().startsWith(u'i')) names << w->objectName();
    delete w;
  }
  return names;
}

TEST(AdSlotsTest, Positions) {
  // Flag n-1 speaks for item n, so the true at index 13 makes item 14 quiet. quiet15 moves it to
  // index 14. Both lose native-ad-14, because that slot lies between items 14 and 15 and one quiet
  // neighbour is enough.
  const QList<bool> quiet14{false, false, false, false, false, false, false,
                            false, false, false, false, false, false, true};
  QList<bool> quiet15 = quiet14;
  quiet15[13] = false;
  quiet15.append(true);
  // Only items 1 to 4 have a flag here; items past the end count as not quiet, so native-ad-14
  // stays.
  const QList<bool> shortQuiet{false, false, false, false};
  const struct {
    const char* name;
    int count;
    const QList<bool>* quiet;
    QStringList expected;
  } cases[] = {
      {"3 items", 3, nullptr, {}},
      {"4 items", 4, nullptr, {"native-ad-4"}},
      {"30 items", 30, nullptr, {"native-ad-4", "native-ad-14", "native-ad-24"}},
      {"item 14 quiet", 30, &quiet14, {"native-ad-4", "native-ad-24"}},
      {"item 15 quiet", 30, &quiet15, {"native-ad-4", "native-ad-24"}},
      {"short quiet list", 14, &shortQuiet, {"native-ad-4", "native-ad-14"}},
  };
  for (const auto& c : cases) EXPECT_EQ(shape(c.count, c.quiet), c.expected) << c.name;
}

TEST(AdSlotsTest, SlotsTakeNoSpace) {
  state::Container world;
  QList<QWidget*> items{new QWidget, new QWidget, new QWidget, new QWidget};
  const QList<QWidget*> out = ads::withNativeAds(world, items);
  auto* slot = dynamic_cast<ads::NativeAdSlot*>(out.last());
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->padding(), QMargins(0, 0, 0, 10));
  QWidget page;
  auto* col = new QVBoxLayout(&page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  for (QWidget* w : out) {
    if (w != slot) w->setFixedHeight(20);
    col->addWidget(w);
  }
  page.resize(100, 200);
  page.show();
  EXPECT_EQ(slot->height(), 0);
  // Four items of 20 make 80. If the unloaded slot's bottom padding of 10 counted, this would be
  // 90.
  EXPECT_EQ(col->sizeHint().height(), 80);
  EXPECT_FALSE(slot->loaded());
}

}  // namespace
