#pragma once
// The desktop's keys and mouse buttons for the router's pages, in the window that holds the
// router, written once here instead of on every page:
//  - back: Alt+Left, Escape, Backspace outside a text field and the mouse's back button run
//    Router::back(); an open dialog or sheet takes Escape and the back button first;
//  - Home, End, PageUp, PageDown, Space and Shift+Space scroll the page's scroll area (the
//    one around the focus, else the largest the page shows);
//  - Ctrl+F puts the focus in the page's search field (see markPageSearch);
//  - Enter presses a focused push button (outside a dialog Qt's leave it alone).
// Keys act only when nothing on the way from the focused widget to the window took them;
// Alt+Left and the back button act wherever they come.
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace router {

class Router;

class NavigationKeys final : public QObject {
 public:
  // Watches the application's events for as long as the router lives.
  explicit NavigationKeys(Router* router);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool onKey(QWidget* window, QKeyEvent* key);
  bool goBack(QWidget* window);

  Router* router_;
};

// Marks `field` as its page's search field, the one Ctrl+F focuses.
void markPageSearch(QWidget* field);

}  // namespace router
