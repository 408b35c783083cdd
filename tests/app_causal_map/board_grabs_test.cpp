// The board, the stack, the titles and the detail panel built from a generated map, grabbed
// in each look and in Arabic: each grab must show something; with QUILLET_SHOT_DIR set they
// are saved for a look by eye.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/features/causal_map/map_board.h"
#include "app/features/causal_map/map_detail.h"
#include "board_fixture.h"
#include "causal_answers.h"
#include "grab.h"

using namespace boardtest;

namespace {

// A fixed day, and a moment three hours into it, keep the generated map the same on each run,
// whatever the real date.
const QDate kToday(2024, 3, 7);
const data::Instant kNow = data::instantOf(kToday) + std::chrono::hours(3);

// Built on the first call and kept for the process, so all looks draw the same data from the same
// seed.
data::MapGraphPtr generated() {
  static const data::MapGraphPtr graph = data::buildGraph(
      fakebackend::generateCausalMap({.links = 90, .days = 7, .seed = 5, .today = kToday}), true, 7,
      kNow);
  return graph;
}

// Tall enough for its content at `width` (texts wrap, so the height follows the width).
void fitHeight(QWidget* page, int width) {
  // A page whose texts wrap gives its height for a width; one that does not falls back to its size
  // hint. Either way the page is at least 120 tall.
  const int h = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
  page->resize(width, std::max(120, h));
}

// A page in the look's background holding `content` with a margin.
std::unique_ptr<QWidget> pageOf(QWidget* content, const core::Ql& look, int width) {
  // The page takes over content through its layout: the caller must not delete it, and a raw
  // pointer to it is good only as long as the returned page lives.
  auto page = std::make_unique<QWidget>();
  page->setAutoFillBackground(true);
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, look.bg);
  page->setPalette(pal);
  auto* box = new QVBoxLayout(page.get());
  box->setContentsMargins(16, 16, 16, 16);
  box->addWidget(content);
  // Adds the 16 of margin on both sides, so content asked for at 360 wide sits in a page of 392.
  fitHeight(page.get(), width + 32);
  return page;
}

class BoardGrabs : public BoardTest {
 protected:
  // Makes one set of grabs, each named after its subject and the suffix, such as map-full-light.
  // The language and the current look must be set before the call, since look itself only colours
  // the page behind the content.
  void grabAll(const char* suffix, const core::Ql& look, bool rtl) {
    const auto graph = generated();
    const auto full = data::viewOf(*graph, data::CzFilter::all, false);
    // A failed ASSERT leaves grabAll, not the test that called it, so the other looks still run.
    // The call to front() further down relies on there being a node.
    ASSERT_FALSE(full->nodes().empty());
    const auto rename = [&](const char* what) { return QString("%1-%2").arg(what, suffix); };
    // Takes over content, which is deleted with its page when shot returns.
    const auto shot = [&](QWidget* content, int width, const char* what) {
      auto page = pageOf(content, look, width);
      if (rtl) page->setLayoutDirection(Qt::RightToLeft);
      page->show();
      // Fitted a second time because the direction and the showing come after pageOf measured the
      // page, and both can change the height it asks for.
      fitHeight(page.get(), page->width());
      EXPECT_TRUE(testsupport::grabShowsSomething(page.get(), rename(what)));
    };

    // The full map: titles, a 4-px gap and the board.
    {
      auto* col = new QWidget;
      auto* box = new QVBoxLayout(col);
      box->setContentsMargins(0, 0, 0, 0);
      box->setSpacing(4);
      box->addWidget(new causalmap::CzSideTitles(full, 1196));
      causalmap::BoardArgs a{.view = full, .width = 1196, .clock = &clock};
      box->addWidget(new causalmap::CzMapBoard(a));
      shot(col, 1196, "map-full");
    }
    // A five-column centred board, and its stack.
    QString centre = full->nodes().front().id;
    // Ends on the last edge whose start has more than three links, in and out together, so the
    // centred board has neighbours to show. If no edge qualifies, the first node stays the centre.
    for (const auto& e : full->edges())
      if (full->outOf(e.from).size() + full->into(e.from).size() > 3) centre = e.from;
    const auto around = data::aroundView(*graph, centre, false);
    const auto nearKeys = causalmap::keySet(around->near(3));
    {
      auto* col = new QWidget;
      auto* box = new QVBoxLayout(col);
      box->setContentsMargins(0, 0, 0, 0);
      box->setSpacing(4);
      box->addWidget(new causalmap::CzLevelTitles(around, 900));
      causalmap::BoardArgs a{.view = around,
                             .selected = std::nullopt,
                             .width = 900,
                             .near = nearKeys,
                             .clock = &clock};
      box->addWidget(new causalmap::CzMapBoard(a));
      shot(col, 900, "map-centred");
    }
    {
      causalmap::StackArgs a{.view = around, .near = nearKeys};
      shot(new causalmap::CzMapStack(a), 360, "map-stack");
    }
    // A selected chain, mid-fade and settled.
    {
      // Starts without a selection and gets one through setArgs on the same view, since that
      // change is what starts the fade. The page owns the board, so the raw pointer is valid to
      // the end of this block.
      causalmap::BoardArgs a{.view = full, .width = 1196, .clock = &clock};
      auto* board = new causalmap::CzMapBoard(a);
      auto page = pageOf(board, look, 1196);
      if (rtl) page->setLayoutDirection(Qt::RightToLeft);
      page->show();
      a.selected = centre;
      board->setArgs(a);
      // The fade lasts 150 ms: 80 is a little past the middle, and the further 100 bring it to
      // 180, past the end.
      clock.advance(80);
      EXPECT_TRUE(testsupport::grabShowsSomething(page.get(), rename("map-chain-mid")));
      clock.advance(100);
      EXPECT_TRUE(testsupport::grabShowsSomething(page.get(), rename("map-chain-settled")));
    }
    // The detail panel, wide and narrow.
    for (const bool wide : {true, false}) {
      causalmap::DetailArgs d;
      d.view = full;
      // The centre's id was taken from this same full view, so the node is looked up there and not
      // in the view around it.
      d.node = *full->byId(centre);
      d.wide = wide;
      shot(new causalmap::CzDetailPanel(d), wide ? 1000 : 380,
           wide ? "map-detail-wide" : "map-detail-narrow");
    }
    // The legend marks in one row.
    {
      auto* row = new QWidget;
      auto* box = new QHBoxLayout(row);
      for (const char* d : {"politics", "economy", "society", "international"})
        box->addWidget(new causalmap::CzLegendMark("tone", 3, d));
      box->addWidget(new causalmap::CzLegendMark("ind"));
      for (int s : {3, 2, 1}) box->addWidget(new causalmap::CzLegendMark("line", s));
      box->addStretch(1);
      shot(row, 300, "map-legend");
    }
  }
};

TEST_F(BoardGrabs, EveryLookAndArabic) {
  struct Case {
    const char* name;
    core::AppTheme look;
    const char* language;
  };
  const Case cases[] = {{"light", core::AppTheme::light, "en"},
                        {"gray", core::AppTheme::gray, "en"},
                        {"dark", core::AppTheme::dark, "en"},
                        {"ar", core::AppTheme::light, "ar"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Language and look come first, because the widgets are built inside grabAll and take their
    // texts and colours then. The Arabic case also turns the page right to left.
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(c.language)));
    const core::Ql look = core::Ql::build(c.look);
    core::Ql::setCurrent(look);
    grabAll(c.name, look, QString(c.language) == "ar");
  }
  // The language is process-wide, so English is put back after the Arabic case. The look needs no
  // such step: the last case already leaves the light one.
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
}

}  // namespace
