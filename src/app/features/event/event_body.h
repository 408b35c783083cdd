#pragma once
// The eleven blocks of the event page arranged for the width: one column below 1000, else
// the head across and a main column beside a 400-wide side column ("event-side").
#include <QPointer>
#include <QWidget>

namespace eventpage {

struct EventBlocks {
  QWidget* head = nullptr;
  QWidget* track = nullptr;
  QWidget* series = nullptr;
  QWidget* latest = nullptr;  // absent with 4 records or fewer
  QWidget* glance = nullptr;
  QWidget* causal = nullptr;  // absent for a quiet event
  QWidget* all = nullptr;
  QWidget* links = nullptr;  // absent when there is nothing to link
  QWidget* comments = nullptr;
  QWidget* nativeAd = nullptr;  // absent for a quiet event
  QWidget* closing = nullptr;

  QList<QWidget*> list() const;
};

class EventBody : public QWidget {
 public:
  static constexpr int kWideFrom = 1000;
  static constexpr int kSideWidth = 400;
  static constexpr int kWideMax = 1240;
  static constexpr int kNarrowMax = 720;

  explicit EventBody(QWidget* parent = nullptr);

  // Takes the blocks; the previous ones are deleted.
  void setBlocks(EventBlocks blocks);
  // Puts `block` where `slot` was (the same place in either arrangement).
  void replaceBlock(QWidget* EventBlocks::*slot, QWidget* block);
  const EventBlocks& blocks() const { return blocks_; }
  bool isWide() const { return wide_; }
  static bool wideFor(int width) { return width >= kWideFrom; }
  QWidget* columnWidget() const { return column_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void arrange();

  EventBlocks blocks_;
  bool wide_ = false;
  QWidget* column_ = nullptr;
};

}  // namespace eventpage
