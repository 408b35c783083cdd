/*
 * An application-wide event filter turns key presses and the mouse's back button into actions on
 * the router's current page or a step back. eventFilter() passes over events outside the router's
 * own visible window, acts at once on Alt+Left and the back button, and holds other keys until
 * they have travelled up to the window widget, where onKey() takes them. There a step back comes
 * first, then Enter on a button, then, with no modal open, search and scrolling. A true result
 * ends the event; false leaves it to its receiver.
 */
#include "platform/router/navigation_keys.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/router/router.h"
#include "platform/ui/modal.h"

namespace router {
namespace {

const char kSearchProperty[] = "quilletPageSearch";

// Qt's text widgets set this attribute, so no list of classes is needed; with nothing focused the
// answer is false.
bool takesText(const QWidget* w) { return w && w->testAttribute(Qt::WA_InputMethodEnabled); }

ui::ModalHost* openModal(QWidget* window) {
  ui::ModalHost* top = nullptr;
  for (ui::ModalHost* host : window->findChildren<ui::ModalHost*>()) {
    if (host->isVisible()) top = host;  // children come in stacking order: the last is on top
  }
  return top;
}

bool isTextArea(const QAbstractScrollArea* area) {
  return area->inherits("QPlainTextEdit") || area->inherits("QTextEdit");
}

// The scroll area around the focus inside the page, else the largest one the page shows.
QAbstractScrollArea* pageScrollArea(QWidget* page) {
  // The walk ends at the page, so an area around the page is not chosen. A bar whose maximum is 0
  // has nothing to scroll, and the search goes on outward.
  for (QWidget* w = QApplication::focusWidget(); w && w != page; w = w->parentWidget()) {
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    if (area && !isTextArea(area) && page->isAncestorOf(area) &&
        area->verticalScrollBar()->maximum() > 0) {
      return area;
    }
  }
  QAbstractScrollArea* best = nullptr;
  qint64 bestArea = 0;
  for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>()) {
    if (isTextArea(area) || !area->isVisible()) continue;
    const QSize size = area->viewport()->size();
    // Widened before multiplying, so the product cannot overflow an int. Viewports of 300x800
    // (240000) and 900x600 (540000) give the second; of equal ones the first found stays.
    const qint64 a = qint64(size.width()) * size.height();
    if (a > bestArea) {
      best = area;
      bestArea = a;
    }
  }
  return best;
}

// True means a scroll key met a scroll area, even if the bar already stood at its end, so the key
// goes no further.
bool scrollPage(QWidget* page, int key, Qt::KeyboardModifiers mods) {
  if (!page) return false;
  QAbstractScrollArea* area = pageScrollArea(page);
  if (!area) return false;
  QScrollBar* bar = area->verticalScrollBar();
  switch (key) {
    case Qt::Key_Home:
      bar->triggerAction(QAbstractSlider::SliderToMinimum);
      break;
    case Qt::Key_End:
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      break;
    case Qt::Key_PageUp:
      bar->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case Qt::Key_PageDown:
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    case Qt::Key_Space:
      bar->triggerAction((mods & Qt::ShiftModifier) ? QAbstractSlider::SliderPageStepSub
                                                    : QAbstractSlider::SliderPageStepAdd);
      break;
    default:
      return false;
  }
  return true;
}

bool focusSearch(QWidget* page) {
  if (!page) return false;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->property(kSearchProperty).toBool() || !w->isVisible()) continue;
    w->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it.
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
    return true;
  }
  return false;
}

}  // namespace

// As a child of the router the filter is destroyed with it, and Qt then stops calling it.
NavigationKeys::NavigationKeys(Router* router) : QObject(router), router_(router) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool NavigationKeys::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
    return false;
  }
  // Qt also delivers a key to the QWindow behind the widgets. Passing that delivery by keeps one
  // press from acting twice and makes the cast below valid.
  if (!watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  QWidget* host = router_->widget();
  if (!host || !host->isVisible() || widget->window() != host->window()) return false;
  QWidget* window = host->window();
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt+Left means back even in a text field or on a button, which would move the cursor
    // or the focus with it.
    if (key->key() == Qt::Key_Left && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
      // The result is ignored: the key is consumed even with nowhere to go back to.
      goBack(window);
      return true;
    }
    // Reached the window: the focused widget and its parents left the key alone.
    if (widget != window) return false;
    return onKey(window, key);
  }
  if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton) return false;
  // Only the press moves back; release and double-click are consumed without acting.
  if (type == QEvent::MouseButtonPress) goBack(window);
  return true;  // the back button means nothing else to the widgets
}

bool NavigationKeys::onKey(QWidget* window, QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  const int k = key->key();
  const bool back =
      (k == Qt::Key_Left && mods == Qt::AltModifier) ||
      (k == Qt::Key_Escape && mods == Qt::NoModifier) ||
      (k == Qt::Key_Backspace && mods == Qt::NoModifier && !takesText(QApplication::focusWidget()));
  // This precedes the modal check below because goBack() deals with an open modal itself.
  if (back) return goBack(window);
  // A push button outside a dialog leaves Enter alone; Enter presses the focused control.
  auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
  if (button && (k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier) {
    if (button->isEnabled() && button->window() == window) button->click();
    // Consumed even when the button was not clicked.
    return true;
  }
  if (openModal(window)) return false;  // the page under a dialog stays where it is
  if (k == Qt::Key_F && mods == Qt::ControlModifier) return focusSearch(router_->currentPage());
  // Shift counts only with Space and Ctrl only with Home and End, so Shift+PageDown is not handled
  // here.
  const bool plain = mods == Qt::NoModifier || (k == Qt::Key_Space && mods == Qt::ShiftModifier) ||
                     ((k == Qt::Key_Home || k == Qt::Key_End) && mods == Qt::ControlModifier);
  return plain && scrollPage(router_->currentPage(), k, mods);
}

bool NavigationKeys::goBack(QWidget* window) {
  // An open modal takes the whole step: the router's stack does not move until none is open.
  if (ui::ModalHost* modal = openModal(window)) {
    modal->finish(std::nullopt);
    return true;
  }
  return router_->back();
}

void markPageSearch(QWidget* field) { field->setProperty(kSearchProperty, true); }

}  // namespace router
