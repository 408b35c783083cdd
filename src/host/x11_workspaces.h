#pragma once
// Workspace states of a top-level window through the X11 window manager's EWMH hints (the
// app library never links X11; only the host does).
#include <QRect>
#include <QWidget>
#include <optional>

namespace host {

// Whether the application runs on an X server (xcb), where the calls below apply.
bool onX11();

// Asks for `window` on every workspace (desktop 0xFFFFFFFF and the sticky state) or back on
// the current workspace only. A mapped window asks the manager; an unmapped one carries the
// hints itself, read by the manager when it maps the window. Answers whether the manager was
// asked (the window was on screen); false also off X11.
bool setOnAllWorkspaces(QWidget& window, bool on);

// What the window carries now, as the manager keeps it (for tests and checks).
struct WorkspaceHints {
  std::optional<quint32> desktop;  // _NET_WM_DESKTOP
  bool sticky = false;             // _NET_WM_STATE_STICKY
  bool above = false;              // _NET_WM_STATE_ABOVE
  std::optional<quint32> opacity;  // _NET_WM_WINDOW_OPACITY
  quint32 frameTop = 0;            // _NET_FRAME_EXTENTS: the title bar's height, when framed
};
WorkspaceHints readWorkspaceHints(WId window);

// Whether the window is on screen as the X server has it now: mapped, with the frame the manager
// put it in. Between the application's map and the manager's, it is not.
bool isViewable(WId window);

// Whether the X server has the keyboard focus on the window now; false off X11.
bool hasInputFocus(WId window);

// The window's client area on the root window as the X server has it now, in native pixels
// (Qt's own geometry is the last it asked for or heard of); none off X11.
std::optional<QRect> serverGeometry(WId window);
// Asks for the client area at `rect` (native pixels), also where Qt believes it is already.
void requestGeometry(WId window, const QRect& rect);

}  // namespace host
