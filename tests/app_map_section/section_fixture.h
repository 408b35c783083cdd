#pragma once
// The map section's world: the signed-in harness with scripted causal_map answers (by
// period), a tracking list kept in memory whose procedures can be made to fail, the sample
// dates' clock, English texts and no motion.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <map>
#include <set>

#include "app/data/causal_maps.h"
#include "app/data/tracking/track_repo.h"
#include "app/features/causal_map/map_board.h"
#include "app/features/causal_map/map_detail.h"
#include "app/features/map_section/map_section.h"
#include "app/l10n/l.h"
#include "board_fixture.h"
#include "find.h"
#include "map_fixture.h"
#include "platform/prefs/store.h"
#include "platform/ui/message_area.h"
#include "repo_fixture.h"
#include "settle.h"
#include "signed_in_harness.h"

namespace sectiontest {

using maptest::analysis;
using maptest::answer;
using maptest::czLink;
using maptest::event;
using maptest::indicatorLink;
using maptest::Json;
using testsupport::settled;
using testsupport::spinUntil;

inline QString id(int n) { return testdata::uid(n); }
inline std::string sid(int n) { return id(n).toStdString(); }

// A chain of five events, 1 -> 2 -> 3 -> 4 -> 5 (politics, economy, society, world,
// economy), with the indicator "ind:kospi" after 3; the links dated `on`.
inline Json chainAnswer(int days, const char* on = "2024-03-06") {
  const std::string a = sid(1), b = sid(2), c = sid(3), d = sid(4), e = sid(5);
  return answer(
      {event(a.c_str(), "의회 예산안 표결", "politics"),
       event(b.c_str(), "금리 동결 발표", "economy"), event(c.c_str(), "물류 파업 확산", "society"),
       event(d.c_str(), "수출 규제 협상", "international"),
       event(e.c_str(), "환율 급등", "economy")},
      {analysis(b.c_str(), {czLink(a.c_str(), "강", on)}, {czLink(c.c_str(), "중", on)}),
       analysis(d.c_str(), {czLink(c.c_str(), "중", on)}, {czLink(e.c_str(), "약", on)}),
       analysis(c.c_str(), {}, {indicatorLink("kospi", on)})},
      days);
}

// One society event linked to `leaves` politics events after it (ids 10, 11, ...).
inline Json hubAnswer(int leaves, int days = 30) {
  std::vector<Json> events = {event(sid(9).c_str(), "노조 총파업", "society")};
  std::vector<Json> effects;
  std::vector<std::string> ids;
  for (int i = 0; i < leaves; ++i) ids.push_back(sid(10 + i));
  for (int i = 0; i < leaves; ++i) {
    events.push_back(
        event(ids[size_t(i)].c_str(), ("후속 " + std::to_string(i)).c_str(), "politics"));
    effects.push_back(czLink(ids[size_t(i)].c_str(), "중"));
  }
  return answer(events, {analysis(sid(9).c_str(), {}, effects)}, days);
}

// Two society events linked in the week, nothing economic.
inline Json societyWeek() {
  const std::string x = sid(30), y = sid(31);
  return answer(
      {event(x.c_str(), "폭우 피해", "society"), event(y.c_str(), "복구 지원", "society")},
      {analysis(y.c_str(), {czLink(x.c_str())})}, 7);
}

inline Json emptyAnswer(int days) { return answer({}, {}, days); }

class SectionTest : public testsupport::SignedInHarness {
 protected:
  void SetUp() override {
    qputenv("QUILLET_REDUCED_MOTION", "1");
    SignedInHarness::SetUp();
    pinned.setNowMicros(maptest::now().micros());
    answers = {
        {1, emptyAnswer(1)}, {7, chainAnswer(7)}, {30, chainAnswer(30)}, {400, chainAnswer(400)}};
    fake->onRpc("causal_map", [this](const Json& p, const fakebackend::Request&) -> Json {
      const int days = p.value("p_days", 0);
      if (mapsDown) throw fakebackend::RpcError{500, "XX000", "down", {}, {}};
      const auto it = answers.find(days);
      return it == answers.end() ? Json() : it->second;
    });
    fake->onRpc("my_tracking", [this](const Json&, const fakebackend::Request&) -> Json {
      if (listDown) throw fakebackend::RpcError{500, "XX000", "down", {}, {}};
      Json rows = Json::array();
      for (const QString& t : tracked)
        rows.push_back({{"event_id", t.toStdString()}, {"title", "T"}});
      return rows;
    });
    fake->onRpc("my_tracking_series",
                [](const Json&, const fakebackend::Request&) { return Json::array(); });
    fake->onRpc("track_add", [this](const Json& p, const fakebackend::Request&) -> Json {
      if (!addError.empty())
        throw fakebackend::RpcError{400, "P0001", QString::fromStdString(addError), {}, {}};
      tracked.insert(QString::fromStdString(p.value("p_event_id", std::string())));
      return Json();
    });
    fake->onRpc("track_remove", [this](const Json& p, const fakebackend::Request&) -> Json {
      tracked.erase(QString::fromStdString(p.value("p_event_id", std::string())));
      return Json();
    });
    signIn();
  }
  void TearDown() override {
    delete window;
    SignedInHarness::TearDown();
    qunsetenv("QUILLET_REDUCED_MOTION");
  }

  const l10n::L& l() const { return l10n::L::of(); }

  // The section alone in a window `width` wide (content: width - 24), once the maps are in.
  mapsection::HomeLeadSlot* open(int width = 1100) {
    showSection(width);
    EXPECT_TRUE(spinUntil([&] { return section->shownView() != nullptr; }));
    settled();
    return section;
  }
  // The same for a large map, whose view is made on a worker and whose board measures its
  // cards a slice per turn (events keep coming all along): once its first board is placed.
  mapsection::HomeLeadSlot* openLarge(int width = 1100) {
    showSection(width);
    testsupport::waitUntil([&] { return section->board() && !section->board()->measuring(); },
                           "the board");
    return section;
  }
  void showSection(int width) {
    window = new QWidget;
    auto* box = new QVBoxLayout(window);
    box->setContentsMargins(0, 0, 0, 0);
    section = new mapsection::HomeLeadSlot(nullptr, container.get());
    box->addWidget(section, 0, Qt::AlignTop);
    window->resize(width, 2400);
    window->show();
  }
  // The section in a scrolling page `size` big, with `above` pixels over it and 2000 below.
  QScrollArea* openInPage(QSize size, int above = 0) {
    auto* page = new QScrollArea;
    window = page;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    if (above > 0) col->addSpacing(above);
    section = new mapsection::HomeLeadSlot(nullptr, container.get());
    col->addWidget(section);
    col->addSpacing(2000);
    page->setWidgetResizable(true);
    page->setWidget(content);
    page->resize(size);
    page->show();
    page->activateWindow();
    EXPECT_TRUE(spinUntil([&] { return section->shownView() != nullptr; }));
    settled();
    return page;
  }
  causalmap::CzMapCard* card(const QString& nodeId) {
    causalmap::CzMapBoard* b = section->board();
    if (b) return b->card(nodeId);
    return section->stack() ? section->stack()->card(nodeId) : nullptr;
  }
  void tapCard(const QString& nodeId) {
    causalmap::CzMapCard* c = card(nodeId);
    ASSERT_NE(c, nullptr) << nodeId.toStdString();
    c->activate();
    settled();
  }
  template <class W = QWidget>
  W* named(const char* name) const {
    return testsupport::childOf<W>(section, QString::fromLatin1(name));
  }
  // A tap and what follows from it; press() only taps (for a request the test holds open).
  void tap(const char* name) {
    press(name);
    settled();
  }
  void press(const char* name) {
    auto* t = named<ui::TapTarget>(name);
    ASSERT_NE(t, nullptr) << name;
    t->activate();
  }
  QString message() const {
    auto* area = ui::MessageArea::of(window);
    return area && area->isShowing() ? area->currentText() : QString();
  }
  int calls(const char* name) const {
    return int(fake->requestsTo(QStringLiteral("/rest/v1/rpc/") + name).size());
  }
  // New maps from the current answers.
  void refreshMaps() {
    const auto before = section->shownView();
    container->invalidate(data::causalMapsProvider);
    EXPECT_TRUE(spinUntil([&] {
      const auto v = container->read(data::causalMapsProvider);
      return !v.isLoading();
    }));
    settled();
    (void)before;
  }

  std::map<int, Json> answers;
  bool mapsDown = false, listDown = false;
  std::string addError;
  std::set<QString> tracked;
  QWidget* window = nullptr;
  mapsection::HomeLeadSlot* section = nullptr;
};

}  // namespace sectiontest
