/*
 * Builds map nodes, edges and views by hand, with defaults that let a test name just the fields it
 * cares about, and sets up the world they are shown in. A test makes nodes and edges, passes them
 * to viewOf and hands the shared const view to the widget under test. BoardTest sets the language,
 * the look and the motion setting before the test body; these are process-wide, so widgets must be
 * built after SetUp. Fades move when a test advances the fixture's clock, while clicks and keys
 * are delivered before their helpers return.
 */
#pragma once
// The map board tests' world: the harness on a fake clock (it drives the fades), English
// texts, the light look, and small hand-made views.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/core/theme.h"
#include "app/data/map_graph.h"
#include "app/l10n/lookup.h"
#include "app_harness.h"
#include "fake_clock.h"
#include "qt_print.h"

namespace boardtest {

// The field follows the tone: politics and economy map to their own, and any other tone, such as
// international, becomes society. Ids must be distinct within a view, since edges and byId find
// nodes by id.
inline data::MapNode mapNode(const char* id, data::CzSide side, const char* tone = "society",
                             double x = 0, double y = 0, int level = 0) {
  data::MapNode n;
  n.id = QString::fromLatin1(id);
  n.title = QStringLiteral("Event ") + n.id;
  n.side = side;
  n.tone = QString::fromLatin1(tone);
  n.field = tone == std::string_view("politics")  ? data::CzFilter::politics
            : tone == std::string_view("economy") ? data::CzFilter::economy
                                                  : data::CzFilter::society;
  n.x = x;
  n.y = y;
  n.level = level;
  return n;
}

// The key is the two ids joined by a >, so the edge from a to b has the key a>b, the same text the
// tests pass to keySet. The ends are not checked against any node.
inline data::MapEdge mapEdge(const char* from, const char* to, int strength = 2,
                             std::optional<QString> fromOn = QStringLiteral("2024-03-01"),
                             std::optional<QString> toOn = QStringLiteral("2024-03-04"),
                             bool recent = false) {
  data::MapEdge e;
  e.from = QString::fromLatin1(from);
  e.to = QString::fromLatin1(to);
  e.key = e.from + QLatin1Char('>') + e.to;
  e.label = QStringLiteral("to ") + e.to;
  e.strength = strength;
  e.fromOn = std::move(fromOn);
  e.toOn = std::move(toOn);
  e.recent = recent;
  return e;
}

// The chains are left empty. Without a centre this is a full view; a centred one has to name its
// number of columns too, or cols stays 1.
inline data::MapViewPtr viewOf(std::vector<data::MapNode> nodes, std::vector<data::MapEdge> edges,
                               std::optional<QString> center = std::nullopt, int cols = 1,
                               double height = 300) {
  return std::make_shared<const data::MapView>(std::move(nodes), std::move(edges),
                                               std::vector<data::Chain>{}, height,
                                               std::move(center), cols);
}

// A full view: a (politics, cause) -> b (mid) -> c (economy, effect), and a -> d (effect).
inline data::MapViewPtr fullView() {
  // No path joins d to b or c, so selecting d puts just a and d on the chain and leaves two cards
  // to dim.
  return viewOf({mapNode("a", data::CzSide::cause, "politics", 14, 60),
                 mapNode("b", data::CzSide::mid, "society", 50, 60),
                 mapNode("c", data::CzSide::effect, "economy", 86, 60),
                 mapNode("d", data::CzSide::effect, "society", 86, 160)},
                {mapEdge("a", "b", 3), mapEdge("b", "c", 2), mapEdge("a", "d", 1)});
}

// A centred view of five levels around "c0", one or two nodes each.
inline data::MapViewPtr centredView() {
  // The levels, -2 to 2, tell the columns apart; x and y stay 0. Level 1 holds two nodes, the
  // others one each.
  std::vector<data::MapNode> nodes = {mapNode("f1", data::CzSide::cause, "politics", 0, 0, -2),
                                      mapNode("n1", data::CzSide::cause, "society", 0, 0, -1),
                                      mapNode("c0", data::CzSide::mid, "economy", 0, 0, 0),
                                      mapNode("n2", data::CzSide::effect, "economy", 0, 0, 1),
                                      mapNode("n3", data::CzSide::effect, "politics", 0, 0, 1),
                                      mapNode("f2", data::CzSide::effect, "society", 0, 0, 2)};
  return viewOf(std::move(nodes),
                {mapEdge("f1", "n1", 1), mapEdge("n1", "c0", 3), mapEdge("c0", "n2", 2),
                 mapEdge("c0", "n3", 1), mapEdge("n2", "f2", 2)},
                QStringLiteral("c0"), 5);
}

// Children of a type in creation order (the map's classes carry no meta-object of their own,
// so findChildren would take any widget).
template <class T>
QList<T*> childrenOf(const QObject* root) {
  // findChildren walks the whole tree below root, without root itself; the cast then tells the
  // classes apart.
  QList<T*> out;
  for (QObject* o : root->findChildren<QObject*>())
    if (auto* t = dynamic_cast<T*>(o)) out << t;
  return out;
}
template <class T>
T* childOf(const QObject* root) {
  const QList<T*> all = childrenOf<T>(root);
  return all.isEmpty() ? nullptr : all.front();
}

class BoardTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    startHarness(&clock);
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
    ql = core::Ql::build(core::AppTheme::light);
    core::Ql::setCurrent(ql);
    // Motion is switched on explicitly, so that a value from the caller's environment cannot skip
    // the fades.
    qputenv("QUILLET_REDUCED_MOTION", "0");
  }
  // The clock is a member and dies before the AppHarness base does, so the harness is stopped
  // here, while the clock it was started with still exists.
  void TearDown() override {
    qunsetenv("QUILLET_REDUCED_MOTION");
    stopHarness();
  }
  const l10n::L& l() const { return l10n::L::of(); }

  // Sent straight to w, so w gets the key whether or not it has the focus.
  static void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
  static void click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The buttons argument is the state after the event: the press lists the left button, the
    // release no longer does.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }

  services::FakeClock clock;
  core::Ql ql;
};

}  // namespace boardtest
