#pragma once
// Workspace states of a top-level window through the X11 window manager's EWMH hints (the
// app library never links X11; only the host does).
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

}  // namespace host
