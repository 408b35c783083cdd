#pragma once
// Window control over the host's one QWidget window: Qt window flags, geometry and opacity.
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "platform/services/window_control.h"

namespace host {

class WidgetWindowControl final : public QObject, public services::WindowControl {
 public:
  explicit WidgetWindowControl(QWidget* window);
  ~WidgetWindowControl() override;

  void initialize() override;
  void setPreventClose(bool prevent) override;
  bool isPreventClose() const override { return preventClose_; }
  QCoro::Task<void> waitUntilReadyToShow(services::WindowOptions options,
                                         std::function<void()> followUp) override;
  void show() override;
  void hide() override;
  void minimize() override;
  void focus() override;
  bool isVisible() const override;
  bool isFocused() const override;
  QRect bounds() const override;
  void setBounds(const QRect& bounds) override;
  void setSize(const QSize& size) override;
  void center() override;
  void setMinimumSize(const QSize& size) override;
  void setTitle(const QString& title) override;
  void setTitleBarStyle(services::TitleBarStyle style, bool windowButtonsVisible) override;
  void setAsFrameless() override;
  void setAlwaysOnTop(bool onTop) override;
  void setVisibleOnAllWorkspaces(bool visible, bool visibleOnFullScreen) override;
  void setOpacity(double opacity) override;
  void startDragging() override;
  void destroy() override;
  void addListener(services::WindowListener* listener) override;
  void removeListener(services::WindowListener* listener) override;

  // The window manager is still taking the window last mapped (shown, not yet exposed), changes
  // wait for it to finish (flag changes, a minimise), or bounds asked for are not confirmed yet.
  bool settling() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window() const;
  void setFlag(Qt::WindowType flag, bool on);
  void applyFlags();
  void place(const QRect& bounds);
  void keepHidden();
  bool mayAnswerStale() const;
  bool holding() const;
  bool heldShown() const;
  void reapplyHeld();
  void checkHeld();
  void beginTransit();
  void endTransit();
  void queue(bool& queued, void (WidgetWindowControl::*step)());
  void settle();
  void applyWorkspaces();
  bool workspacesShown() const;
  bool ownReport() const;
  void syncActivation() const;
  void onWidgetEvent(QEvent* event);
  void onHandleEvent(QWindow& handle, QEvent* event);
  template <typename F>
  void notify(F call);

  QPointer<QWidget> window_;
  bool preventClose_ = false;
  bool away_ = true;  // hidden or minimised since last reported
  bool destroying_ = false;
  bool quitting_ = false;  // the application asked to quit: closes go through
  // What the window must carry again once a flag change has hidden and shown it.
  bool allWorkspaces_ = false;
  std::optional<double> opacity_;
  // Inside the service's own changes: the moves, resizes, hides and shows they cause are not
  // reported.
  int applying_ = 0;
  // From map until expose the manager is still taking the window: a flag change then could
  // leave it unmapped, and bounds set then may be lost. Flag changes and a minimise wait.
  bool transit_ = false;
  QTimer transitLimit_;  // a window that is never exposed (fully covered) ends it all the same
  // Flags asked for, applied together on the next turn or once the transit ends.
  std::optional<Qt::WindowFlags> flags_;
  bool minimizeWanted_ = false;
  bool focusWanted_ = false;
  bool centerWanted_ = false;  // centred before a frame change: centred again after it  // asked
                               // while settling: given again once the window shows
  bool settleQueued_ = false;
  // Bounds asked for while the manager may still answer with stale geometry (in transit, with a
  // flag change to come, and up to 1 s after the window shows): held, set again while the server
  // has the window elsewhere, until it has it there; then late reports are passed over until the
  // second ends.
  std::optional<QRect> held_;
  int heldTries_ = 0;
  bool heldConfirmed_ = false;  // the server has had the window there since
  QDeadlineTimer quietAfter_;   // the end of that second
  bool checkQueued_ = false;
  // The bounds the hidden window was given: the manager's report of an earlier size can still
  // come after the hide (on a busy machine), and would otherwise be where it shows next.
  std::optional<QRect> hiddenAt_;
  QTimer focusCheck_;  // after a refocus, until Qt knows the window is active (2 s at most)
  int focusTries_ = 0;
  QTimer workspaceRetry_;  // asks the manager once the window it had not mapped yet shows
  int workspaceTries_ = 0;
  std::vector<services::WindowListener*> listeners_;
};

}  // namespace host
