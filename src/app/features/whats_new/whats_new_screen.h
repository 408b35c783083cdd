#pragma once
// The paged deck of picture cards: what's new after an update, the first-run tour, and both
// again from the settings.
#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/data/whats_new_items.h"

namespace widgets {
class InkButton;
}

namespace whatsnew {

class CardPager;
class PageDots;

class WhatsNewScreen : public QWidget {
 public:
  // `onDone` runs after the last card and on skip; without one the page closes through
  // `onClose` (a route pops when it can; the window page of open() goes away).
  WhatsNewScreen(QList<data::WhatsNewItem> items, std::optional<QString> title = std::nullopt,
                 std::function<void()> onDone = {}, QWidget* parent = nullptr);

  // The cards as a full-window page over the window of `context`; completes when it closes.
  static QCoro::Task<void> open(QWidget* context, QList<data::WhatsNewItem> items);

  int index() const { return index_; }
  int count() const { return int(items_.size()); }
  CardPager* pager() const { return pager_; }
  PageDots* dots() const { return dots_; }
  widgets::InkButton* mainButton() const { return next_; }
  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

  void next();   // the main button
  void close();  // skip, and the main button on the last card

 protected:
  void showEvent(QShowEvent* e) override;
  // Tab goes round Skip, the cards and the main button, never to what the page covers.
  bool focusNextPrevChild(bool next) override;

 private:
  void setIndex(int index);

  QList<data::WhatsNewItem> items_;
  std::function<void()> onDone_, onClose_;
  int index_ = 0;
  CardPager* pager_;
  PageDots* dots_;
  widgets::InkButton* next_;
  bool focused_ = false;
};

// Pops the top page of the app's router when it can; otherwise the page stays.
void popIfPossible(const QObject* from);

}  // namespace whatsnew
