#pragma once
// Control of the one native window: shape, place, visibility and close behaviour.
// Operations throw ServiceError when the desktop refuses them.
#include <QCoro/QCoroTask>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace services {

struct WindowOptions {
  std::optional<QSize> size;
  bool center = false;
  std::optional<QSize> minimumSize;
  std::optional<QString> title;
};

enum class TitleBarStyle { Normal, Hidden };

class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void onWindowClose() {}  // a close request (reported instead of closing)
  virtual void onWindowMinimize() {}
  virtual void onWindowRestore() {}  // shown again after hidden or minimised
  virtual void onWindowMoved() {}
  virtual void onWindowResized() {}
  virtual void onWindowFocus() {}
  virtual void onWindowBlur() {}
};

class WindowControl {
 public:
  virtual ~WindowControl() = default;

  virtual void initialize() = 0;
  // While set, the close button only reports onWindowClose.
  virtual void setPreventClose(bool prevent) = 0;
  virtual bool isPreventClose() const = 0;
  // Applies the options once the window can be shown, then runs followUp without waiting.
  virtual QCoro::Task<void> waitUntilReadyToShow(WindowOptions options,
                                                 std::function<void()> followUp) = 0;

  virtual void show() = 0;
  virtual void hide() = 0;
  // Minimises the window (to the panel); used where no tray could bring a hidden one back.
  virtual void minimize() = 0;
  virtual void focus() = 0;
  virtual bool isVisible() const = 0;
  virtual bool isFocused() const = 0;

  virtual QRect bounds() const = 0;
  virtual void setBounds(const QRect& bounds) = 0;
  virtual void setSize(const QSize& size) = 0;
  virtual void center() = 0;
  virtual void setMinimumSize(const QSize& size) = 0;
  virtual void setTitle(const QString& title) = 0;
  virtual void setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible) = 0;
  virtual void setAsFrameless() = 0;
  virtual void setAlwaysOnTop(bool onTop) = 0;
  virtual void setVisibleOnAllWorkspaces(bool visible, bool visibleOnFullScreen) = 0;
  virtual void setOpacity(double opacity) = 0;
  virtual void startDragging() = 0;
  // Closes and destroys the window; the program ends with it.
  virtual void destroy() = 0;

  virtual void addListener(WindowListener* listener) = 0;
  virtual void removeListener(WindowListener* listener) = 0;
};

}  // namespace services
