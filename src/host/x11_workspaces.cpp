/*
 * Reads and changes what the X server holds about a window: its workspace, states, focus and
 * place. The public functions fetch Qt's connection first and, when there is none, do nothing or
 * give a negative or empty answer. Lookups wait for the server's reply, while changes are only
 * queued until xcb_flush sends them. A window on screen is changed by a message to the manager, a
 * hidden one by writing its properties.
 */
#include "host/x11_workspaces.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "host/xcb_connection.h"

namespace host {
namespace {

constexpr quint32 kAllDesktops = 0xFFFFFFFF;
constexpr quint32 kStateRemove = 0, kStateAdd = 1;
constexpr quint32 kSourceApplication = 1;

using xcb::connection;
using xcb::Reply;
using xcb::rootOf;

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the request itself fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<quint32> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                               xcb_atom_t type) {
  // Reads at most 64 values. A missing property has format 0 and one of another type comes without
  // data, so both give an empty list.
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 64), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 12 bytes make 3 values.
  return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

bool mapped(xcb_connection_t* c, xcb_window_t w) {
  const Reply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
  // Viewable also needs every ancestor mapped, so a window inside a frame that is still hidden
  // does not count.
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void askManager(xcb_connection_t* c, xcb_window_t w, xcb_atom_t type, std::array<quint32, 5> data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = w;
  event.type = type;
  std::copy(data.begin(), data.end(), event.data.data32);
  // Goes to the root window with the masks a window manager selects there; event.window names the
  // window that is meant.
  xcb_send_event(c, 0, rootOf(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

}  // namespace

bool onX11() { return connection() != nullptr; }

bool setOnAllWorkspaces(QWidget& window, bool on) {
  xcb_connection_t* c = connection();
  if (!c) return false;
  // The QWindow's id: after a flag change the widget's own id may name a window gone.
  window.winId();
  const auto w = xcb_window_t(window.windowHandle()->winId());
  const xcb_atom_t desktopAtom = atom(c, "_NET_WM_DESKTOP");
  const xcb_atom_t stateAtom = atom(c, "_NET_WM_STATE");
  const xcb_atom_t sticky = atom(c, "_NET_WM_STATE_STICKY");
  quint32 desktop = kAllDesktops;
  if (!on) {
    // If the root window does not tell the current desktop, desktop 0 is taken.
    const auto current =
        cardinals(c, rootOf(c), atom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    desktop = current.empty() ? 0 : current.front();
  }
  const bool onScreen = mapped(c, w);
  if (onScreen) {
    askManager(c, w, desktopAtom, {desktop, kSourceApplication, 0, 0, 0});
    // The source sits in another slot than above: here the action comes first, then up to two
    // states (0 for none), then the source.
    askManager(c, w, stateAtom, {on ? kStateAdd : kStateRemove, sticky, 0, kSourceApplication, 0});
  } else {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktopAtom, XCB_ATOM_CARDINAL, 32, 1,
                        &desktop);
    // The write below replaces the whole list, so the other states are read first and kept.
    // Erasing before adding avoids a duplicate sticky entry.
    std::vector<quint32> states = cardinals(c, w, stateAtom, XCB_ATOM_ATOM);
    std::erase(states, sticky);
    if (on) states.push_back(sticky);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, stateAtom, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
  }
  // The last requests wait for no reply, so without the flush they could stay in xcb's buffer.
  xcb_flush(c);
  return onScreen;
}

WorkspaceHints readWorkspaceHints(WId window) {
  WorkspaceHints hints;
  xcb_connection_t* c = connection();
  if (!c) return hints;
  const auto w = xcb_window_t(window);
  const auto desktop = cardinals(c, w, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
  if (!desktop.empty()) hints.desktop = desktop.front();
  const auto states = cardinals(c, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
  const auto has = [&](const char* name) {
    return std::find(states.begin(), states.end(), atom(c, name)) != states.end();
  };
  hints.sticky = has("_NET_WM_STATE_STICKY");
  hints.above = has("_NET_WM_STATE_ABOVE");
  const auto opacity = cardinals(c, w, atom(c, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
  if (!opacity.empty()) hints.opacity = opacity.front();
  const auto extents = cardinals(c, w, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
  // The order is left, right, top, bottom: 1, 1, 24, 4 gives 24.
  if (extents.size() == 4) hints.frameTop = extents.at(2);
  return hints;
}

bool isViewable(WId window) {
  xcb_connection_t* c = connection();
  return c && mapped(c, xcb_window_t(window));
}

bool hasInputFocus(WId window) {
  xcb_connection_t* c = connection();
  if (!c) return false;
  const Reply<xcb_get_input_focus_reply_t> focus(
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return focus && focus->focus == xcb_window_t(window);
}

std::optional<QRect> serverGeometry(WId window) {
  xcb_connection_t* c = connection();
  if (!c) return std::nullopt;
  const auto w = xcb_window_t(window);
  // Both requests go out before either reply is awaited, which saves a round trip.
  const auto geometryCookie = xcb_get_geometry(c, w);
  const auto placeCookie = xcb_translate_coordinates(c, w, rootOf(c), 0, 0);
  const Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, geometryCookie, nullptr));
  const Reply<xcb_translate_coordinates_reply_t> place(
      xcb_translate_coordinates_reply(c, placeCookie, nullptr));
  if (!geometry || !place) return std::nullopt;
  // The geometry's own x and y are relative to the parent, which may be the manager's frame, so
  // the position comes from the translated corner.
  return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

void requestGeometry(WId window, const QRect& rect) {
  xcb_connection_t* c = connection();
  if (!c) return;
  // Values must follow the order of the mask bits. A negative x such as -10 wraps to 4294967286,
  // whose low 16 bits the server reads as -10.
  const quint32 values[] = {quint32(rect.x()), quint32(rect.y()), quint32(rect.width()),
                            quint32(rect.height())};
  xcb_configure_window(c, xcb_window_t(window),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(c);
}

}  // namespace host
