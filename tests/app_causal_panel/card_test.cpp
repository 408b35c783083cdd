// The link card: which parts show for which link, the evidence blocks' two arrangements,
// and where "Open this event's record" leads.
#include <gtest/gtest.h>

#include <QTest>

#include "app/features/causal_panel/link_card.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/cz_link_text.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_scale.h"
#include "app_harness.h"
#include "find.h"
#include "panel_data.h"
#include "qstring_print.h"

namespace paneltest {
namespace {

using causalpanel::BranchTwig;
using causalpanel::LinkCard;

// Checks the card from a link's data to the finished widgets. A made-up link goes through the real
// diagram code, comes out as a twig, and the twig is given to a card whose children are then
// looked up by object name, so a missing child means that the card left that part out. Evidence
// blocks are also built on their own, to measure their layout at set widths and text scales. The
// harness runs around each test, and the text scale, which outlives a single test, is put back at
// the end.
class LinkCardTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override { startHarness(); }
  // Runs after a failed assertion too, so a scale set by one test can't leak into the next.
  void TearDown() override {
    widgets::setTextScaleFactor(1);
    stopHarness();
  }

  // The twig the diagram makes of one link.
  static BranchTwig twigOf(const data::CzLink& link, bool cause = true) {
    // Only the chosen side gets the link, so the first twig found below can come from no other
    // link.
    data::Causal c;
    (cause ? c.causes : c.effects).push_back(link);
    // kOwn goes in as the panel's own event, which is why a link to kOwn ends up titled by its
    // label, like a link to no event.
    const causalpanel::BranchDiagram d =
        causalpanel::causalDiagram(c, "2024-01-01", "2024-01-01", kOwn, "ongoing", "T");
    for (const causalpanel::BranchRow& r : d.rows)
      if (r.twig()) return *r.twig();
    // Without a twig in any row the caller gets a default one, not an error.
    return {};
  }

  static QString textOf(const QWidget* w, const char* name) {
    auto* t = testsupport::childOf<widgets::StyledText>(w, name);
    return t ? t->text() : QStringLiteral("<none>");
  }
};

TEST_F(LinkCardTest, PartsFollowTheLink) {
  const l10n::L& l = l10n::L::of();
  struct Case {
    const char* name;
    data::CzLink link;
    bool cause;
    QString title;
    // Each flag says whether the child of that name must exist; a part that doesn't apply is
    // expected to be absent, not merely hidden.
    bool label, fact, factSource, aiBox, go;
    QString kind;
  };
  data::CzLink plain = makeLink({"a", 3, "2024-03-05", "market", kOther});
  data::CzLink own = makeLink({"a", 2, "2024-03-05", "bill", kOwn});
  data::CzLink none = makeLink({"a", 1, "2024-03-05", "weather"});
  // The last argument adds an indicator, whose kind text then replaces that of "policy" in the
  // meta line.
  data::CzLink indicatorBare = makeLink({"a", 2, "2024-03-05", "policy", {}, true});
  data::CzLink indicatorFull = indicatorBare;
  indicatorFull.indicator->source = "Statistics portal";
  indicatorFull.indicator->href = "https://example.org/ktb10";
  data::CzLink noBody = plain;
  noBody.body.clear();
  // The title still counts this as a linked event, but the id gets no link to a record, so text
  // from the data can't become a route.
  data::CzLink crafted = makeLink({"a", 3, "2024-03-05", "market", QStringLiteral("../settings")});
  const Case cases[] = {
      {"linked event", plain, true, "linked a", true, false, false, true, true, l.czKindMarket()},
      {"link to the panel's own event", own, true, "label a", false, false, false, true, false,
       l.czKindBill()},
      {"no linked event", none, false, "label a", false, false, false, true, false,
       l.czKindEvent()},
      {"indicator without source and link", indicatorBare, false, "label a", false, true, false,
       true, false, l.czIndicatorFull()},
      {"indicator with source and link", indicatorFull, false, "label a", false, true, true, true,
       false, l.czIndicatorFull()},
      {"empty body", noBody, true, "linked a", true, false, false, false, true, l.czKindMarket()},
      {"an id that is no event id", crafted, true, "linked a", true, false, false, true, false,
       l.czKindMarket()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BranchTwig twig = twigOf(c.link, c.cause);
    LinkCard card(twig, "2024-03-05", false, [] {});
    card.resize(600, 800);
    EXPECT_EQ(textOf(&card, "cz-card-title"), c.title);
    EXPECT_EQ(card.findChild<QWidget*>("cz-card-label") != nullptr, c.label);
    EXPECT_EQ(card.findChild<QWidget*>("cz-card-fact") != nullptr, c.fact);
    EXPECT_EQ(card.findChild<QWidget*>("cz-card-fact-source") != nullptr, c.factSource);
    EXPECT_EQ(card.findChild<QWidget*>("cz-ai-box") != nullptr, c.aiBox);
    EXPECT_EQ(card.findChild<QWidget*>("cz-card-go") != nullptr, c.go);
    const QString side = c.cause ? l.czCauses() : l.czEffects();
    EXPECT_EQ(card.metaText(), side + "  ·  " + c.kind + "  ·  " +
                                   widgets::czStrengthLabel(l, c.link.strength) +
                                   "  ·  2024.03.05");
    // The side is written in the colour of the twig's field.
    auto* meta = testsupport::childOf<widgets::StyledText>(&card, "cz-card-meta");
    EXPECT_EQ(meta->block().spans().front().style.color, core::Ql::of().dom(twig.field).text);
    if (c.fact) {
      EXPECT_EQ(textOf(&card, "cz-card-fact"),
                l.czFact() + "  Bond yield 2024.03.01 3.500% → 2024.03.05 3.625% (+0.125%p)");
    }
  }
}

TEST_F(LinkCardTest, OpenRecordPushesTheLinkedEventAndTheFoldShowsTheBody) {
  const BranchTwig twig = twigOf(makeLink({"a", 3, "2024-03-05", "market", kOther}));
  int toggles = 0;
  LinkCard closed(twig, "2024-03-05", false, [&] { ++toggles; });
  // Activating the fold only runs the callback: the card itself stays closed, and a card is opened
  // by passing true when it is built.
  namedOne<causalpanel::Fold>(&closed, "cz-fold")->activate();
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(closed.findChild<QWidget*>("cz-ai-body"), nullptr);
  LinkCard open(
      twig, "2024-03-05", true, [] {}, view());
  EXPECT_EQ(textOf(&open, "cz-ai-body"), "body a");
  EXPECT_TRUE(namedOne<causalpanel::Fold>(&open, "cz-fold")->isOpen());
  testsupport::childOf<widgets::CzLinkText>(&open, "cz-card-go")->activate();
  // Comparing the whole list also proves that nothing else was pushed.
  EXPECT_EQ(pushed(), QStringList{widgets::eventRoute(kOther)});
}

TEST_F(LinkCardTest, EvidenceBlocksStandInARowFromTheirScaledWidth) {
  struct Case {
    qreal width;
    double scale;
    bool row;
  };
  // The limit is 520 times the text scale, but scale 2 counts as 1.6: 520 × 1.3 = 676, while 520 ×
  // 1.6 = 832. Each limit is tried with the width just below it, and at 0.8 a width of 520 is
  // still enough.
  for (const Case& c :
       {Case{519, 1, false}, Case{520, 1, true}, Case{520, 0.8, true}, Case{831, 2, false},
        Case{832, 2, true}, Case{675, 1.3, false}, Case{676, 1.3, true}}) {
    SCOPED_TRACE(c.width);
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(causalpanel::evidenceInRow(c.width, c.scale), c.row);
    // Set before the block is built, so that the block and the direct call above work from the
    // same scale.
    widgets::setTextScaleFactor(c.scale);
    causalpanel::EvidenceBlock block(makeLink({"a", 3, "", "event", {}, false, 1}).evidence[0]);
    block.resize(int(c.width), block.heightForWidth(int(c.width)));
    // Qt holds back the resize event of a hidden widget until it is shown, so the children's
    // positions are read only after this.
    block.show();
    EXPECT_EQ(block.inRow(), c.row);
    auto* head = block.findChild<QWidget*>("cz-evidence-head");
    auto* quote = block.findChild<QWidget*>("cz-evidence-quote");
    // In a row the quote stands beside the heading; stacked it stands below.
    EXPECT_EQ(quote->y() < head->geometry().bottom(), c.row);
  }
}

TEST_F(LinkCardTest, EvidenceWithoutPublisherOrDayAndAFourthReport) {
  const l10n::L& l = l10n::L::of();
  // Four reports go in and three blocks are expected, in the order given. The second, without a
  // publisher, falls back to the general source text; the third, without a day, has a heading with
  // no date and no trailing spaces.
  data::CzLink link = makeLink({"a", 3, "2024-03-05", "event", {}, false, 4});
  link.evidence[1].publisher.clear();
  link.evidence[2].on.clear();
  const BranchTwig twig = twigOf(link);
  LinkCard card(twig, "2024-03-05", false, [] {});
  const auto blocks = named<causalpanel::EvidenceBlock>(&card, "cz-evidence");
  // Fatal on purpose: the loop below indexes three blocks.
  ASSERT_EQ(blocks.size(), 3);
  const QString sources[] = {"Daily 1", l.czSource(), "Daily 3"};
  const QString heads[] = {l.czEvidence() + "   2024.03.01", l.czEvidence() + "   2024.03.02",
                           l.czEvidence()};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(testsupport::childOf<widgets::CzLinkText>(blocks[i], "cz-evidence-source")->text(),
              sources[i]);
    EXPECT_EQ(textOf(blocks[i], "cz-evidence-head"), heads[i]);
  }
}

TEST_F(LinkCardTest, EveryKindHasItsText) {
  const l10n::L& l = l10n::L::of();
  // "weather" is no known kind and shares the text of "event", so an unfamiliar kind in the data
  // still gets a readable label.
  const std::pair<const char*, QString> table[] = {
      {"policy", l.czTonePolicy()},       {"bill", l.czKindBill()},
      {"election", l.czKindElection()},   {"institution", l.czKindInstitution()},
      {"intl", l.czKindIntl()},           {"market", l.czKindMarket()},
      {"indicator", l.czIndicatorFull()}, {"event", l.czKindEvent()},
      {"weather", l.czKindEvent()},
  };
  for (const auto& [kind, text] : table) EXPECT_EQ(causalpanel::kindLabel(l, kind), text) << kind;
}

}  // namespace
}  // namespace paneltest
