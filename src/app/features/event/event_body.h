#pragma once
// The eleven blocks of the event page arranged for the width: one column below 1000, else
// the head across and a main column beside a 400-wide side column ("event-side"). The
// arrangement is made for the width the body is shown at, once; a block handed in again
// stays where it is, with its state.
#include <QPointer>
#include <QWidget>

#include "app/features/event/event_style.h"
#include "app/widgets/themed.h"

class QHBoxLayout;
class QVBoxLayout;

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
  friend bool operator==(const EventBlocks&, const EventBlocks&) = default;
};

// Paints the page colour under its blocks itself and says it is opaque: a scroll then moves
// the pixels already drawn and repaints only the strip it exposes.
class EventBody : public widgets::Themed<QWidget> {
 public:
  explicit EventBody(QWidget* parent = nullptr);

  // Takes the blocks; the previous ones not among them are deleted. Placed once the body
  // is shown at its width.
  void setBlocks(EventBlocks blocks);
  // Puts `block` where `slot` was (the same place in either arrangement).
  void replaceBlock(QWidget* EventBlocks::*slot, QWidget* block);
  const EventBlocks& blocks() const { return blocks_; }
  bool isWide() const { return wide_; }
  static bool wideFor(int width) { return width >= metrics::kWideFrom; }
  QWidget* columnWidget() const { return column_; }
  // How many times the columns were made (for a new arrangement).
  int arrangements() const { return arrangements_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void themeChanged() override { update(); }

 private:
  // Places the blocks for the current width, making the columns when the arrangement changes.
  void settle();
  void makeColumns();

  EventBlocks blocks_;
  bool wide_ = false;
  bool placed_ = false;  // the blocks stand in columns made for wide_
  int arrangements_ = 0;
  QList<QPointer<QWidget>> waiting_;  // hidden by the body until placed
  QWidget* column_;
  QVBoxLayout* columnLayout_;
  QHBoxLayout* row_ = nullptr;  // wide: the main and side columns
  QWidget* main_ = nullptr;
  QWidget* side_ = nullptr;
};

}  // namespace eventpage
