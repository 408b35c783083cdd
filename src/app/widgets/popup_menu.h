#pragma once
// A popup menu of one-line items, each 48 high, painted from the theme and read by
// accessibility tools as a menu of menu items. It opens at the trailing edge of the control
// that asked for it (below it, or above when the screen has no room) and is awaited for the
// chosen item's value; Esc, a click outside or the control going away close it with none.
// Up, Down, Home and End move between the items; Enter and Space choose.
#include <QPointer>
#include <QString>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/widgets/themed.h"

namespace ui {
class TapTarget;
}

namespace widgets {

struct MenuItem {
  QString value;  // what the menu answers; also names the item ("popup-menu-<value>")
  QString label;
};

class PopupMenu : public Themed<QWidget> {
 public:
  static constexpr int kItemHeight = 48;

  struct State {
    std::optional<QString> result;
    bool done = false;
    std::coroutine_handle<> waiter;
  };

  // A window of its own over `anchor`'s window; not shown until open().
  PopupMenu(std::vector<MenuItem> items, QWidget* anchor);
  ~PopupMenu() override;

  void open();
  // Closes with the item's value (once); none closes without a choice.
  void finish(std::optional<QString> value);

  int count() const { return int(items_.size()); }
  ui::TapTarget* item(int i) const { return targets_[size_t(i)]; }
  const std::vector<MenuItem>& items() const { return items_; }
  std::shared_ptr<State> state() const { return state_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void hideEvent(QHideEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  void focusItem(int i, Qt::FocusReason reason = Qt::TabFocusReason);
  int focusedItem() const;

  std::vector<MenuItem> items_;
  std::vector<ui::TapTarget*> targets_;
  QPointer<QWidget> anchor_;
  std::shared_ptr<State> state_;
};

struct PopupMenuAwaiter {
  std::shared_ptr<PopupMenu::State> state;
  bool await_ready() const noexcept { return state->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
  std::optional<QString> await_resume() const { return state->result; }
};

// Opens a menu of `items` at `anchor` and waits for the choice. After the co_await, check
// that the caller's view still exists before touching it.
QCoro::Task<std::optional<QString>> showPopupMenu(QWidget* anchor, std::vector<MenuItem> items);
// The menu open over `window`, if any (tests and accessibility checks).
PopupMenu* openPopupMenu(QWidget* window);

}  // namespace widgets
