/*
 * Runs a menu whose answer reaches a waiting coroutine. showPopupMenu() builds a PopupMenu, opens
 * it and awaits its State, a shared block that outlives the window, which deletes itself on close.
 * A tap, Esc, a hide or the loss of the anchor leads to finish(), and the destructor covers a menu
 * deleted before that; whichever comes first sets done, and later ones leave the answer alone. The
 * geometry rests on one size: sizeHint() measures the labels, place() positions that size by the
 * anchor, and resizeEvent() stacks the items in it.
 */
#include "app/widgets/popup_menu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include "app/widgets/text_layout.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/resume_later.h"
#include "platform/ui/tap_target.h"

namespace widgets {
namespace {

constexpr int kPadH = 16, kPadV = 8, kMinWidth = 112, kMaxWidth = 400;
constexpr qreal kLabelSize = 15;

ui::TextStyle labelStyle(const core::Ql& q) {
  ui::TextStyle s;
  s.pixelSize = kLabelSize;
  s.weight = 500;
  s.lineHeight = 1.3;
  s.color = q.ink;
  return s;
}

// One item: its label, one line, with the theme's press overlay on hover and focus.
class Item : public ui::TapTarget {
 public:
  Item(QString label, QWidget* parent) : ui::TapTarget(parent), label_(std::move(label)) {
    setOverlayRadius(0);
    setAccessibleName(label_);
    ui::setAccessibleRole(this, QAccessible::MenuItem);
    setFixedHeight(PopupMenu::kItemHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    TextLayout text({{label_, labelStyle(core::Ql::of(this))}},
                    {.maxLines = 1, .overflow = Overflow::ellipsis});
    const QSizeF size = text.layout(width() - 2 * kPadH, layoutDirection());
    // Right to left, the text ends at the right padding: in an item 200 wide, a label 60 wide
    // starts at 200 - 16 - 60 = 124.
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - kPadH - size.width() : kPadH;
    text.paint(p, QPointF(x, (height() - size.height()) / 2));
    paintOverlay(p);
  }

 private:
  QString label_;
};

}  // namespace

// The anchor's direction is taken over before the final sizeHint(), which measures labels in that
// direction. targets_ gets one entry per item in the same order; count() comes from items_ but
// bounds indexes into targets_, so the two must stay equally long.
PopupMenu::PopupMenu(std::vector<MenuItem> items, QWidget* anchor)
    : Themed(anchor ? anchor->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint),
      items_(std::move(items)),
      anchor_(anchor),
      state_(std::make_shared<State>()) {
  setObjectName(QStringLiteral("popup-menu"));
  setAttribute(Qt::WA_DeleteOnClose);
  ui::setAccessibleRole(this, QAccessible::PopupMenu);
  if (anchor) {
    setLayoutDirection(anchor->layoutDirection());
    setFont(anchor->font());
    // The control's page may go while the menu is open (a refetched list).
    connect(anchor, &QObject::destroyed, this, [this] { close(); });
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    auto* target = new Item(items_[i].label, this);
    target->setObjectName(QStringLiteral("popup-menu-") + items_[i].value);
    target->setOnTap([this, i] { finish(items_[i].value); });
    targets_.push_back(target);
  }
  resize(sizeHint());
}

// A menu destroyed without an answer, for example along with its parent window, still has to wake
// its waiter, which then finds an empty result.
PopupMenu::~PopupMenu() {
  if (state_->done) return;
  state_->done = true;
  ui::resumeLater(state_);
}

// Two items whose widest label measures 100.2 give a width of 101 + 32 + 2 = 135 and a height of 2
// * 48 + 16 = 112.
QSize PopupMenu::sizeHint() const {
  const auto style = labelStyle(ql());
  qreal widest = 0;
  for (const auto& item : items_) {
    // Measured at four times the widest menu, so that a long label reports more than the limit and
    // the clamp below decides.
    TextLayout t({{item.label, style}}, {.maxLines = 1});
    widest = std::max(widest, t.layout(kMaxWidth * 4, layoutDirection()).width());
  }
  // The items sit inside the 1-wide border.
  const int w = std::clamp(int(std::ceil(widest)) + 2 * kPadH + 2, kMinWidth, kMaxWidth);
  return {w, count() * kItemHeight + 2 * kPadV};
}

void PopupMenu::resizeEvent(QResizeEvent*) {
  for (int i = 0; i < count(); ++i) {
    targets_[size_t(i)]->setGeometry(1, kPadV + i * kItemHeight, width() - 2, kItemHeight);
  }
}

// Prefers the spot just below the anchor, with right edges aligned, or left edges when reading
// right to left. Without an anchor the menu goes to the origin.
void PopupMenu::place() {
  const QSize size = sizeHint();
  QRect at(QPoint(0, 0), size);
  if (anchor_) {
    const QRect a(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    at.moveTop(a.bottom() + 1);
    if (rtl) {
      at.moveLeft(a.left());
    } else {
      at.moveRight(a.right());
    }
    QScreen* screen = anchor_->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    if (room.isValid()) {
      // Flips above the anchor first; the clamps below then pull the menu back if it still leaves
      // the screen.
      if (at.bottom() > room.bottom()) at.moveBottom(a.top() - 1);
      // QRect::right() is left + width - 1, hence the + 1. The inner max keeps the upper bound
      // from falling below the lower one when the menu is wider than the screen, which std::clamp
      // does not allow.
      at.moveLeft(std::clamp(at.left(), room.left(),
                             std::max(room.left(), room.right() - size.width() + 1)));
      at.moveTop(std::clamp(at.top(), room.top(),
                            std::max(room.top(), room.bottom() - size.height() + 1)));
    }
  }
  setGeometry(at);
}

void PopupMenu::open() {
  place();
  show();
  raise();
  activateWindow();
  // Focused for Enter, without the keyboard highlight until a key moves it.
  focusItem(0, Qt::PopupFocusReason);
}

void PopupMenu::finish(std::optional<QString> value) {
  if (state_->done) return;
  // Set before close(), because closing hides the window and hideEvent() would otherwise answer a
  // second time with no choice.
  state_->done = true;
  state_->result = std::move(value);
  ui::resumeLater(state_);
  close();
}

void PopupMenu::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A click outside hides a popup window; that answers "no choice".
  if (!state_->done) finish(std::nullopt);
}

int PopupMenu::focusedItem() const {
  for (int i = 0; i < count(); ++i)
    if (targets_[size_t(i)]->hasFocus()) return i;
  return -1;
}

void PopupMenu::focusItem(int i, Qt::FocusReason reason) {
  // With no items the clamp below would get an upper bound of -1.
  if (count() == 0) return;
  targets_[size_t(std::clamp(i, 0, count() - 1))]->setFocus(reason);
}

void PopupMenu::keyPressEvent(QKeyEvent* event) {
  const int at = focusedItem();
  switch (event->key()) {
    case Qt::Key_Escape:
      finish(std::nullopt);
      return;
    case Qt::Key_Down:
      // Wraps from the last item to the first, and starts at the first when no item has focus (at
      // is -1).
      focusItem(at < 0 || at + 1 >= count() ? 0 : at + 1);
      return;
    case Qt::Key_Up:
      // Both the first item and no focus at all lead to the last item.
      focusItem(at <= 0 ? count() - 1 : at - 1);
      return;
    case Qt::Key_Home:
      focusItem(0);
      return;
    case Qt::Key_End:
      focusItem(count() - 1);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void PopupMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const core::Ql q = ql();
  // A popup window is square unless the desktop composites; keep the corners the surface's.
  p.fillRect(rect(), q.surface);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(q.edge(), 1));
  p.setBrush(Qt::NoBrush);
  // Moved in by half a pixel, the 1-wide line fills the outermost pixels instead of straddling the
  // window's edge.
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

QCoro::Task<std::optional<QString>> showPopupMenu(QWidget* anchor, std::vector<MenuItem> items) {
  // Nothing to attach to or to choose from: answers at once, without creating a window.
  if (!anchor || items.empty()) co_return std::nullopt;
  auto* menu = new PopupMenu(std::move(items), anchor);
  // Named, and read after the wait: g++ 12 destroys temporaries made around a co_await twice.
  const std::shared_ptr<PopupMenu::State> state = menu->state();
  menu->open();
  // If the menu has already finished by now, await_ready() sees done and the coroutine goes on
  // without suspending.
  PopupMenuAwaiter awaiter{state};
  co_await awaiter;
  co_return state->result;
}

PopupMenu* openPopupMenu(QWidget* window) {
  if (!window) return nullptr;
  for (auto* menu : window->window()->findChildren<PopupMenu*>(QStringLiteral("popup-menu"),
                                                               Qt::FindDirectChildrenOnly)) {
    // An answered menu can still be among the children until its deletion, so it is passed over.
    if (!menu->state()->done) return menu;
  }
  return nullptr;
}

}  // namespace widgets
