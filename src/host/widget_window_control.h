#pragma once
// Window control over the host's one QWidget window: Qt window flags, geometry and opacity.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window() const;
  void setFlag(Qt::WindowType flag, bool on);
  void applyWorkspaces();
  void watchHandle();
  bool workspacesShown() const;
  bool ownChange() const;
  template <typename F>
  void notify(F call);

  QPointer<QWidget> window_;
  bool preventClose_ = false;
  bool away_ = true;  // hidden or minimised since last reported
  bool destroying_ = false;
  bool quitting_ = false;  // the application asked to quit: closes go through
  // What a flag change's new native window must carry again.
  bool allWorkspaces_ = false;
  std::optional<double> opacity_;
  // Moves and resizes the service causes itself are not reported: none while it applies a
  // flag, and none that leave the window where the last flag change put it.
  int holdingReports_ = 0;
  std::optional<QRect> placed_;
  QTimer workspaceRetry_;  // asks the manager once the window it had not mapped yet shows
  int workspaceTries_ = 0;
  QPointer<QWindow> handle_;  // the native window whose first exposure re-applies workspaces
  bool handleShown_ = false;
  // Bounds asked for while the manager was still taking a new native window: it may place the
  // window by the geometry it read at mapping, so they are set again once the window shows.
  std::optional<QRect> pendingBounds_;
  int pendingTries_ = 0;
  void settlePending();
  std::vector<services::WindowListener*> listeners_;
};

}  // namespace host
