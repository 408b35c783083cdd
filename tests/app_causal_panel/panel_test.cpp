// The causal panel against the in-process backend: when it draws nothing, the fold button,
// the layout, the selection, the views, the footer and its report mail, and the panel kept
// by the event page across a refresh and a tracking change.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTest>

#include "app/features/causal_panel/branch_rows.h"
#include "app/features/causal_panel/causal_panel.h"
#include "app/features/causal_panel/footer_text.h"
#include "app/features/causal_panel/link_card.h"
#include "app/features/event/event_body.h"
#include "app/features/event/event_settings.h"
#include "app/l10n/l.h"
#include "app/l10n/lookup.h"
#include "app/widgets/button.h"
#include "app/widgets/text_scale.h"
#include "event_fixture.h"
#include "find.h"
#include "grab.h"
#include "panel_data.h"
#include "platform/intl/locale.h"
#include "platform/ui/pull_to_refresh.h"
#include "qstring_print.h"
#include "settle.h"

using testsupport::settled;

namespace eventtest {
namespace {

using causalpanel::EventCausalPanel;
using paneltest::named;
using paneltest::namedOne;

// One link as the backend sends it, with the strength as a word rather than a number. The "linked"
// entry is left out entirely when no id is given.
Json linkJson(const std::string& key, const char* strength, const std::string& on,
              std::optional<QString> linked = std::nullopt) {
  Json l{{"key", key}, {"label", "label " + key}, {"body", "body " + key}, {"kind", "market"},
         {"on", on},   {"strength", strength}};
  if (linked) l["linked"] = Json{{"id", linked->toStdString()}, {"title", "linked " + key}};
  l["evidence"] = Json::array({Json{{"url", "https://example.org/" + key},
                                    {"publisher", "Daily"},
                                    {"on", on},
                                    {"quote", "quote " + key}}});
  return l;
}

// Two causes before the first record and the given number of effects after it.
Json analysis(int effects, int views = 0, const char* generated = "2026-03-03T20:00:00Z") {
  // The strengths are chosen so that folding can be predicted: c1 and e1 are strong, c2 is medium
  // and later effects are weak. c1 alone is linked, to uid(9), so its card shows "linked c1" while
  // the others show their labels.
  Json a{{"causes", Json::array({linkJson("c1", "강", "2026-01-20", uid(9)),
                                 linkJson("c2", "중", "2026-01-25")})},
         {"effects", Json::array()},
         {"views", Json::array()}};
  // A null time leaves the field out of the answer instead of sending an empty value.
  if (generated) a["generated_at"] = generated;
  // Effects fall on successive days from 2026-02-02. The day has a single digit after the zero, so
  // up to eight effects give valid dates.
  for (int i = 0; i < effects; ++i)
    a["effects"].push_back(linkJson("e" + std::to_string(i + 1), i == 0 ? "강" : "약",
                                    "2026-02-0" + std::to_string(i + 2)));
  for (int i = 0; i < views; ++i)
    a["views"].push_back(Json{{"text", "view " + std::to_string(i + 1)},
                              {"evidence", Json::array({Json{{"publisher", "Weekly"},
                                                             {"url", "https://example.org/v"}}})}});
  return a;
}

// Serves analyses from a map and puts a real panel either alone in a host window, through place(),
// or into the event page, through the slot override. A test adds the event and its answer first
// and then builds the panel, since loading starts from there.
class CausalPanelTest : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    // The map is read when a request arrives, so answers can be added after SetUp. An event
    // without an entry gets a null answer, which stands for having no analysis.
    fake->onRpc("event_causal", [this](const Json& p, const fakebackend::Request&) {
      const auto it = answers.find(p.value("p_event", ""));
      return it == answers.end() ? Json() : it->second;
    });
  }
  // The text scale is global to the process, so a test that changed it must not pass it on to the
  // next one.
  void TearDown() override {
    widgets::setTextScaleFactor(1);
    EventFixture::TearDown();
  }
  // Fills the event page's slot with the real builder. panelOn() relies on this when it casts the
  // widget it finds.
  void addOverrides(std::vector<state::Override>& o) override {
    o.push_back(eventpage::causalPanelSlot.overrideWithValue(
        eventpage::CausalPanel(causalpanel::buildCausalPanel)));
  }

  // A panel for event n in a window `window` wide, the panel's content `content` wide.
  EventCausalPanel* place(int n, int window = 800, int content = 600) {
    // Assigning a new host destroys the previous one together with its panel, so pointers from an
    // earlier place() must not be used afterwards.
    host = std::make_unique<QWidget>();
    auto* row = new QHBoxLayout(host.get());
    row->setContentsMargins(0, 0, 0, 0);
    // The panel starts without a parent. Adding it to the row reparents it to the host, which then
    // owns it.
    auto* panel = new EventCausalPanel(uid(n), nullptr, container.get());
    // The panel is 56 px wider than its content: a content width of 600 makes a panel of 656.
    panel->setFixedWidth(content + 56);
    row->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
    // The stretch takes the spare width, so the window can be wider than the panel.
    row->addStretch(1);
    host->resize(window, 1200);
    host->show();
    return panel;
  }
  // True once both the analysis request and an event read have been seen. It says nothing of the
  // answers having been handled, so a test that expects no change still has to settle afterwards.
  bool loaded() const {
    return !fake->requestsTo("/rest/v1/rpc/event_causal").isEmpty() && eventReads() > 0;
  }
  // Null when the key has no row on show, as with a folded twig. If a key were shared, the first
  // row found would be returned.
  causalpanel::BranchRowView* rowOf(EventCausalPanel* p, const QString& key) const {
    for (causalpanel::BranchRowView* r : named<causalpanel::BranchRowView>(p, "cz-row"))
      if (r->key() == key) return r;
    return nullptr;
  }
  // The static cast is sound because the override fills the slot with this panel type. A null page
  // gives null, which lets this be polled while the page is still loading.
  static EventCausalPanel* panelOn(eventpage::EventScreen* page) {
    return static_cast<EventCausalPanel*>(page ? page->findChild<QWidget*>("cz-panel") : nullptr);
  }
  // No card gives an empty text, so comparing with a title also checks that a card is shown.
  QString cardTitle(EventCausalPanel* p) const {
    auto* card = namedOne<causalpanel::LinkCard>(p, "cz-card");
    if (!card) return {};
    return testsupport::childOf<widgets::StyledText>(card, "cz-card-title")->text();
  }

  // Analyses by event id, in the same text form that the request carries in p_event.
  std::map<std::string, Json> answers;
  std::unique_ptr<QWidget> host;
};

// The first case draws, which shows that the shared event and analysis are good enough. Each later
// case spoils one thing, so an empty panel can be put down to that change. Removing the second
// cause leaves one cause and two effects, and that is still too little.
TEST_F(CausalPanelTest, EachCheckThatFailsDrawsNothing) {
  struct Case {
    const char* name;
    // Edits the stored event row and the answer in place before the panel is built.
    std::function<void(Json& event, Json& answer)> change;
    int records = 3;
    bool drawn = false;
  };
  const Case cases[] = {
      {"a drawable event", [](Json&, Json&) {}, 3, true},
      {"a single cause", [](Json&, Json& a) { a["causes"].erase(1); }},
      {"no analysis", [](Json&, Json& a) { a = Json(); }},
      {"memorial", [](Json& e, Json&) { e["memorial"] = true; }},
      {"sensitive", [](Json& e, Json&) { e["sensitive"] = true; }},
      {"accident", [](Json& e, Json&) { e["category"] = "accident"; }},
      {"crime", [](Json& e, Json&) { e["category"] = "crime"; }},
      {"no records and no start day", [](Json& e, Json&) { e["started_on"] = nullptr; }, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    addEvent({.n = n, .records = c.records});
    Json answer = analysis(2);
    // The event just added is the last row of the table. The change has to come before place(),
    // because the panel loads what it finds then.
    c.change(fake->table("events").back(), answer);
    answers[uid(n).toStdString()] = answer;
    // Requests left from the previous case would make loaded() true at once, before this panel had
    // asked for anything.
    fake->clearRequests();
    EventCausalPanel* panel = place(n);
    if (c.drawn) {
      ASSERT_TRUE(spinUntil([&] { return panel->isDrawn(); }));
      EXPECT_GT(panel->sizeHint().height(), 100);
      // 656 is the width the panel is given for a content width of 600, with the 56 px around it.
      EXPECT_GT(panel->heightForWidth(656), 100);
      continue;
    }
    // Drawing nothing is no event to wait for. The test waits for both reads, lets the results
    // settle, and then checks that the panel is still empty.
    ASSERT_TRUE(spinUntil([&] { return loaded(); }));
    settled();
    EXPECT_FALSE(panel->isDrawn());
    // Zero in each size query lets a layout give the panel no room, and having no child widgets
    // shows that nothing was merely hidden.
    EXPECT_EQ(panel->sizeHint(), QSize(0, 0));
    EXPECT_EQ(panel->minimumSizeHint(), QSize(0, 0));
    EXPECT_EQ(panel->heightForWidth(600), 0);
    EXPECT_TRUE(panel->findChildren<QWidget*>().isEmpty());
  }
}

// The start day stands in for the missing records, so the panel still has a day to hang its
// branches on. Without that day as well, the panel draws nothing, as the check test shows.
TEST_F(CausalPanelTest, NoRecordsButAStartDayGiveOneStem) {
  addEvent({.n = 1, .records = 0});
  answers[uid(1).toStdString()] = analysis(1);
  EventCausalPanel* panel = place(1);
  ASSERT_TRUE(spinUntil([&] { return panel->isDrawn(); }));
  QStringList stems;
  for (const causalpanel::BranchRow& r : panel->diagram()->rows)
    if (r.stem()) stems << r.key + "@" + r.date;
  EXPECT_EQ(stems, QStringList{"first@2026-02-01"});
}

// With one effect there are three twigs and no fold button. With three effects there are five: c1,
// c2 and e1 stay, and the two weak effects are hidden.
TEST_F(CausalPanelTest, TheFoldButtonShowsTheHiddenBranches) {
  const l10n::L& l = l10n::L::of();
  struct Case {
    int effects;
    int hidden;
  };
  int n = 0;
  for (const Case& c : {Case{1, 0}, Case{3, 2}}) {
    SCOPED_TRACE(c.effects);
    addEvent({.n = ++n});
    answers[uid(n).toStdString()] = analysis(c.effects);
    EventCausalPanel* panel = place(n);
    ASSERT_TRUE(spinUntil([&] { return panel->isDrawn(); }));
    EXPECT_EQ(panel->diagram()->hidden, c.hidden);
    auto* more = testsupport::childOf<widgets::Button>(panel, "cz-more");
    if (c.hidden == 0) {
      EXPECT_EQ(more, nullptr);
      continue;
    }
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->label(), l.czBranchMore(2));
    // Taken before the tap, so the growth by two can be measured without counting stems and twigs
    // by hand.
    const int rows = named<causalpanel::BranchRowView>(panel, "cz-row").size();
    more->activate();
    // The button is looked up again because its old pointer may not outlive the change of rows.
    more = testsupport::childOf<widgets::Button>(panel, "cz-more");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->label(), l.czBranchLess());
    EXPECT_TRUE(panel->showAll());
    EXPECT_EQ(named<causalpanel::BranchRowView>(panel, "cz-row").size(), rows + 2);
  }
}

// Pins the conditions for the two-sided layout, first on the bare function and then on built
// panels. A window of 768 passes and 767 fails, so that limit is exact. Content of 560 passes and
// 500 fails, and a scale of 1.3 passes and 1.5 fails, so those limits are only bracketed. Without
// causes the layout stays one-sided at any of the sizes that would otherwise do.
TEST_F(CausalPanelTest, TwoSidedNeedsCausesRoomAndAModestScale) {
  struct Case {
    bool incoming;
    int window;
    qreal content;
    double scale;
    bool two;
  };
  for (const Case& c : {Case{true, 800, 600, 1.0, true}, Case{true, 800, 600, 1.5, false},
                        Case{true, 800, 500, 1.0, false}, Case{true, 767, 600, 1.0, false},
                        Case{true, 768, 560, 1.3, true}, Case{false, 800, 600, 1.0, false}})
    EXPECT_EQ(causalpanel::twoSidedLayout(c.incoming, c.window, c.content, c.scale), c.two)
        << c.window << " " << c.content << " " << c.scale;

  struct Placed {
    int content;
    double scale;
    bool two;
  };
  int n = 0;
  for (const Placed& c :
       {Placed{600, 1.0, true}, Placed{600, 1.5, false}, Placed{500, 1.0, false}}) {
    SCOPED_TRACE(c.content);
    SCOPED_TRACE(c.scale);
    // The scale is set before the panel is built, so the first layout already uses it. TearDown
    // puts it back to 1.
    widgets::setTextScaleFactor(c.scale);
    addEvent({.n = ++n});
    answers[uid(n).toStdString()] = analysis(2);
    EventCausalPanel* panel = place(n, 800, c.content);
    ASSERT_TRUE(spinUntil([&] { return panel->isDrawn(); }));
    EXPECT_EQ(panel->twoSided(), c.two);
    causalpanel::BranchRowView* cause = rowOf(panel, "c:c1");
    ASSERT_NE(cause, nullptr);
    // A cause is drawn mirrored exactly when the panel is two-sided, which shows that the layout
    // choice has reached the row painter.
    EXPECT_EQ(cause->paint().mirror, c.two);
  }
}

// At 600 the tag fits on the title's line and sits at its far end. At 300 it must drop below
// without squeezing the title into two lines.
TEST_F(CausalPanelTest, TheHeaderTagWrapsUnderATitleItCannotStandBeside) {
  int n = 0;
  for (const int content : {600, 300}) {
    SCOPED_TRACE(content);
    addEvent({.n = ++n});
    answers[uid(n).toStdString()] = analysis(2);
    EventCausalPanel* panel = place(n, 800, content);
    ASSERT_TRUE(spinUntil([&] { return panel->isDrawn(); }));
    auto* title = namedOne<widgets::StyledText>(panel, "cz-title");
    auto* header = namedOne<QWidget>(panel, "cz-header");
    ASSERT_TRUE(title && header);
    // The tag is found as the header's other direct child. Looking at direct children alone keeps
    // widgets nested inside the tag out of the search.
    QWidget* tag = nullptr;
    for (QWidget* w : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w != title) tag = w;
    ASSERT_NE(tag, nullptr);
    // The title keeps one line; the tag stands at the end of its line or on a line below.
    EXPECT_EQ(title->height(), title->heightForWidth(title->sizeHint().width()));
    if (content == 600) {
      EXPECT_EQ(tag->geometry().bottom(), title->geometry().bottom());
      // QRect::right() is the last pixel inside the rectangle, so a tag flush with the edge ends
      // at the width minus 1.
      EXPECT_EQ(tag->geometry().right(), header->width() - 1);
    } else {
      EXPECT_GT(tag->y(), title->geometry().bottom());
    }
    // bottom() is inclusive too, so the tag needs a header at least one pixel taller than that
    // value.
    EXPECT_GE(header->height(), tag->geometry().bottom() + 1);
  }
}

// Walks through one selection: tap a cause, open its explanation, move to an effect, then tap the
// effect again to clear it. The hint and the card take turns, so each step checks which of the two
// is present.
TEST_F(CausalPanelTest, TappingSelectsDeselectsAndMovesTheCard) {
  const l10n::L& l = l10n::L::of();
  addEvent({.n = 1});
  answers[uid(1).toStdString()] = analysis(1);
  EventCausalPanel* panel = place(1);
  ASSERT_TRUE(spinUntil([&] { return panel->isDrawn(); }));
  EXPECT_NE(panel->findChild<QWidget*>("cz-hint"), nullptr);
  // An ASSERT inside this lambda leaves the lambda and not the test, so the checks after each tap
  // still run.
  auto tap = [&](const QString& key) {
    causalpanel::BranchRowView* row = rowOf(panel, key);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->box(), nullptr);
    QTest::mouseClick(row->box(), Qt::LeftButton, {}, QPoint(4, 4));
  };
  tap("c:c1");
  EXPECT_EQ(panel->selected(), "c:c1");
  // c1 leads to another event and so shows the linked title, while e1 below has no link and shows
  // its label.
  EXPECT_EQ(cardTitle(panel), "linked c1");
  EXPECT_EQ(panel->findChild<QWidget*>("cz-hint"), nullptr);
  EXPECT_TRUE(rowOf(panel, "c:c1")->box()->selectedState());
  namedOne<causalpanel::Fold>(panel, "cz-fold")->activate();
  EXPECT_TRUE(panel->bodyOpen());
  EXPECT_NE(panel->findChild<QWidget*>("cz-ai-body"), nullptr);

  tap("c:e1");  // moving the selection closes the explanation
  EXPECT_EQ(panel->selected(), "c:e1");
  EXPECT_FALSE(panel->bodyOpen());
  EXPECT_EQ(cardTitle(panel), "label e1");
  EXPECT_FALSE(rowOf(panel, "c:c1")->box()->selectedState());
  EXPECT_TRUE(rowOf(panel, "c:e1")->box()->selectedState());

  // A second tap on the selected row clears the selection, and the hint comes back in place of the
  // card.
  tap("c:e1");
  EXPECT_EQ(panel->selected(), std::nullopt);
  EXPECT_EQ(namedOne<causalpanel::LinkCard>(panel, "cz-card"), nullptr);
  auto* hint = testsupport::childOf<widgets::StyledText>(panel, "cz-hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), l.czBranchHint());
}

// The selection and the card are separate: folding a selected twig keeps its key in selected() but
// takes the card away, because its row is no longer on show. Unfolding brings back the same card
// without another tap.
TEST_F(CausalPanelTest, AFoldedSelectionShowsTheHintUntilShownAgain) {
  addEvent({.n = 1});
  answers[uid(1).toStdString()] = analysis(3);  // e2 and e3 are folded
  EventCausalPanel* panel = place(1);
  ASSERT_TRUE(spinUntil([&] { return panel->isDrawn(); }));
  panel->toggleShowAll();
  panel->tapRow("c:e3");
  EXPECT_EQ(cardTitle(panel), "label e3");
  panel->toggleShowAll();
  EXPECT_EQ(panel->selected(), "c:e3");
  EXPECT_EQ(namedOne<causalpanel::LinkCard>(panel, "cz-card"), nullptr);
  EXPECT_NE(panel->findChild<QWidget*>("cz-hint"), nullptr);
  panel->toggleShowAll();
  EXPECT_EQ(cardTitle(panel), "label e3");
}

// Other views need at least two entries to get a section. The footer date is the day at UTC+9, so
// 20:00Z on 3 March reads 2026.03.04, and an analysis without a time gives an empty date.
TEST_F(CausalPanelTest, ViewsSectionAndFooterDate) {
  const l10n::L& l = l10n::L::of();
  const QString address = QString::fromUtf8(eventpage::kSupportEmail);
  struct Case {
    int views;
    const char* generated;
    bool section;
    QString date;
  };
  int n = 0;
  // Declared outside the loop because the mail check uses the last case's footer. Its host lives
  // on, as no further place() follows.
  causalpanel::FooterText* footer = nullptr;
  for (const Case& c :
       {Case{1, "2026-03-03T20:00:00Z", false, "2026.03.04"}, Case{2, nullptr, true, ""}}) {
    SCOPED_TRACE(c.views);
    addEvent({.n = ++n});
    answers[uid(n).toStdString()] = analysis(1, c.views, c.generated);
    EventCausalPanel* panel = place(n);
    ASSERT_TRUE(spinUntil([&] { return panel->isDrawn(); }));
    QWidget* views = panel->findChild<QWidget*>("cz-views");
    EXPECT_EQ(views != nullptr, c.section);
    if (views) {
      // The section starts closed, with no view widgets made until its fold is opened.
      EXPECT_TRUE(views->findChildren<QWidget*>("cz-view").isEmpty());
      namedOne<causalpanel::Fold>(views, "cz-fold")->activate();
      EXPECT_TRUE(panel->viewsOpen());
      // Looked up again after the fold opens, so the count is read from the section now on show.
      views = panel->findChild<QWidget*>("cz-views");
      EXPECT_EQ(views->findChildren<QWidget*>("cz-view").size(), 2);
    }
    footer = namedOne<causalpanel::FooterText>(panel, "cz-footer");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), l.czBranchFoot(c.date, address));
    EXPECT_TRUE(footer->hasLink());
  }
  // The report mail goes to the support address with the encoded subject.
  footer->setFocus();
  // Return on the focused footer follows the link, so the mail can be reached without a mouse.
  QTest::keyClick(footer, Qt::Key_Return);
  ASSERT_EQ(launcher->opened.size(), 1);
  // Compared fully encoded, because the brackets, the space and the non-ASCII letters of the
  // subject must be percent-encoded in the link.
  EXPECT_EQ(launcher->opened[0].toString(QUrl::FullyEncoded),
            "mailto:" + address + "?subject=%5B%EC%97%B0%EA%B2%B0%20%EB%B6%84%EC%84%9D%5D");
}

// Splitting at each address gives one piece more than there are addresses. "A or A" becomes an
// empty piece, " or " and another empty piece, and joining the pieces with the address restores
// the text. A single piece therefore means that there is no link.
TEST_F(CausalPanelTest, FooterSplitsAtTheAddressAndLinksOnlyItsFirstOccurrence) {
  const QString a = "help@example.org";
  struct Case {
    QString text;
    QStringList pieces;
  };
  for (const Case& c : {Case{"Write to help@example.org.", {"Write to ", "."}},
                        Case{"No contact here.", {"No contact here."}},
                        Case{"help@example.org or help@example.org", {"", " or ", ""}}}) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(causalpanel::footerPieces(c.text, a), c.pieces);
    causalpanel::FooterText footer(c.pieces, a, [] {});
    EXPECT_EQ(footer.text(), c.text);
    EXPECT_EQ(footer.hasLink(), c.pieces.size() > 1);
    // The footer gets a width and matching height before linkAt() is asked about positions in it.
    footer.resize(400, footer.heightForWidth(400));
    int onLink = 0;
    // Steps through the line pixel by pixel at one height and counts the hits, so the sum is
    // roughly the width of the link in pixels.
    for (int x = 0; x < 400; ++x) onLink += footer.linkAt(QPointF(x, 5)) ? 1 : 0;
    // Only one address is a link, however often it is written.
    if (footer.hasLink()) {
      EXPECT_GT(onLink, 40);
      EXPECT_LT(onLink, 160);
    } else {
      EXPECT_EQ(onLink, 0);
    }
  }
}

// The panel must survive as the same object, with its selection and open explanation, when the
// page refreshes and when tracking changes. The pointer comparison catches a panel that was
// rebuilt to look alike.
TEST_F(CausalPanelTest, TheEventPageKeepsSelectionAndCardAcrossRefreshAndTracking) {
  addEvent({.n = 1});
  answers[uid(1).toStdString()] = analysis(1);
  eventpage::EventScreen* p = open("/event/" + uid(1));
  EventCausalPanel* panel = nullptr;
  // The search is repeated inside the wait because the panel appears only once the page has built
  // its content, and panel keeps the last result.
  ASSERT_TRUE(spinUntil([&] { return (panel = panelOn(p)) && panel->isDrawn(); }));
  panel->tapRow("c:c1");
  panel->toggleBody();
  // Taken after the selection and before the refresh. Unchanged data must not build the diagram
  // again, so the count has to be the same at the end.
  const int builds = panel->diagramBuilds();

  p->pull()->trigger();
  ASSERT_TRUE(spinUntil([&] { return !p->pull()->isRefreshing() && contentShown(p); }));
  settled();
  p->setTracking(true, data::Instant::parseIso("2026-02-01T00:00:00Z"));
  settled();
  EXPECT_EQ(panelOn(p), panel);
  EXPECT_EQ(panel->selected(), "c:c1");
  EXPECT_TRUE(panel->bodyOpen());
  EXPECT_EQ(cardTitle(panel), "linked c1");
  EXPECT_NE(panel->findChild<QWidget*>("cz-ai-body"), nullptr);
  EXPECT_EQ(panel->diagramBuilds(), builds);

  // "Open this event's record" opens the linked event above this one.
  auto* go = panel->findChild<QWidget*>("cz-card-go");
  ASSERT_NE(go, nullptr);
  static_cast<ui::TapTarget*>(go)->activate();
  // uid(9) is the event that analysis() links to c1, the row selected above.
  EXPECT_EQ(pushed().last(), "/event/" + uid(9));
}

// Uses real clicks inside the event page, where focus and scrolling play a part, rather than
// calling the panel's own methods. Both the tapped box and the page around it must remain visible
// afterwards.
TEST_F(CausalPanelTest, ClicksMoveTheFocusWithoutHidingThePage) {
  addEvent({.n = 1, .records = 2});
  answers[uid(1).toStdString()] = analysis(2);
  eventpage::EventScreen* p = open("/event/" + uid(1));
  EventCausalPanel* panel = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (panel = panelOn(p)) && panel->isDrawn(); }));
  causalpanel::TwigBox* box = rowOf(panel, "c:c1")->box();
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 4));
  ASSERT_EQ(panel->selected(), "c:c1");
  auto* fold = namedOne<causalpanel::Fold>(panel, "cz-fold");
  ASSERT_NE(fold, nullptr);
  // The fold was made by the click just before and may not be laid out yet. Clicking at (4, 4)
  // needs it visible and with some height.
  ASSERT_TRUE(spinUntil([&] { return fold->isVisible() && fold->height() > 0; }));
  // The tapped fold is rebuilt while its own click runs; the page and the box stay shown.
  QTest::mouseClick(fold, Qt::LeftButton, {}, QPoint(4, 4));
  settled();
  EXPECT_TRUE(panel->bodyOpen());
  EXPECT_TRUE(p->scrollArea()->widget()->isVisible());
  EXPECT_TRUE(panel->isVisible());
  // The box itself can be visible while parts of it are hidden, so its direct children are checked
  // one by one.
  for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(child->isVisible()) << child->objectName().toStdString();
  EXPECT_NE(namedOne<QWidget>(panel, "cz-ai-body"), nullptr);
}

// Every look and Arabic, both layouts, a card with its explanation and the views open: each
// grab shows something; with QUILLET_SHOT_DIR set they are saved for a look by eye.
TEST_F(CausalPanelTest, GrabsInEveryLookAndRightToLeft) {
  // The widths select the layout: 600 gives two sides, while 500 and 420 give one.
  struct Case {
    const char* name;
    core::AppTheme look;
    const char* language;
    int content;
    bool two;
  };
  const Case cases[] = {
      {"causal-panel-light-two", core::AppTheme::light, "en", 600, true},
      {"causal-panel-gray-one", core::AppTheme::gray, "en", 500, false},
      {"causal-panel-dark-two", core::AppTheme::dark, "en", 600, true},
      {"causal-panel-ar-two", core::AppTheme::light, "ar", 600, true},
      {"causal-panel-ar-one", core::AppTheme::dark, "ar", 420, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Language and look are current values shared by the widgets, so both are set before the panel
    // is built.
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(c.language)));
    const core::Ql look = core::Ql::build(c.look);
    core::Ql::setCurrent(look);
    addEvent({.n = ++n});
    // Three effects bring in the fold button, and two views are needed for the section that
    // toggleViews() opens.
    answers[uid(n).toStdString()] = analysis(3, 2);
    EventCausalPanel* panel = place(n, 800, c.content);
    // Arabic is mirrored through the host's layout direction, because setting the language here
    // does not turn the host by itself.
    host->setLayoutDirection(QString(c.language) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    host->setAutoFillBackground(true);
    QPalette pal = host->palette();
    // The host is filled with the look's own background, so a dark panel is not grabbed on a light
    // window.
    pal.setColor(QPalette::Window, look.bg);
    host->setPalette(pal);
    ASSERT_TRUE(spinUntil([&] { return panel->isDrawn(); }));
    panel->tapRow("c:c1");
    panel->toggleBody();
    panel->toggleViews();
    settled();
    EXPECT_EQ(panel->twoSided(), c.two);
    host->resize(800, std::max(400, host->heightForWidth(800)));
    // The final height follows the panel at its real width, plus 20 px, so the opened card and
    // views fit into the grab.
    host->resize(800, panel->heightForWidth(panel->width()) + 20);
    settled();
    EXPECT_TRUE(testsupport::grabShowsSomething(host.get(), c.name));
  }
  // The language outlives the test, so English is restored for the tests that follow.
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
}

}  // namespace
}  // namespace eventtest
