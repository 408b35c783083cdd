// The share image: its size, its independence from the window and the text size, what the
// event's body shows, the QR code, the text-only fallbacks and the three-line texts.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include "app/data/clock.h"
#include "app/data/flow.h"
#include "app/features/share/event_share_body.h"
#include "app/features/share/share.h"
#include "app/features/share/share_frame.h"
#include "app/l10n/l.h"
#include "app/widgets/date_line.h"
#include "app/widgets/flow_graph.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_scale.h"
#include "app_harness.h"
#include "find.h"
#include "platform/services/debug_log.h"
#include "task_run.h"

namespace {

using testsupport::runTask;

// The title doubles as the id, so records with different titles get different ids. The id is
// copied before the title is moved from; with the two lines swapped, it would be read from a
// moved-from string.
data::TimelineEntry recordOn(QDate on, QString title) {
  data::TimelineEntry r;
  r.id = title;
  r.occurred_on = on;
  r.title = std::move(title);
  return r;
}

// Records run from the start date, oldest first and nine days apart: five of them fall on 1, 10,
// 19 and 28 February and 9 March, titled "Step 0" to "Step 4".
data::EventItem sampleEvent(int records) {
  data::EventItem e;
  e.id = QStringLiteral("00000000-0000-4000-8000-000000000007");
  e.title = QStringLiteral("A bridge closes");
  e.current_status = QStringLiteral("Traffic goes round by the ferry.");
  e.category = QStringLiteral("society");
  e.status = QStringLiteral("ongoing");
  e.started_on = QDate(2026, 2, 1);
  // Differs from the number of records on purpose: a body that shows 41 took the stored count, one
  // that shows 5 counted the records.
  e.entry_count = 41;
  for (int i = 0; i < records; ++i)
    e.timeline_entries << recordOn(QDate(2026, 2, 1).addDays(i * 9),
                                   QStringLiteral("Step %1").arg(i));
  return e;
}

class ShareTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  // The sink in place before the test is kept, since TearDown has to hand it back.
  void SetUp() override {
    startHarness();
    previousSink_ = services::setLogSink([this](const QString& line) { log << line; });
  }
  // The sink's lambda holds a pointer to this fixture, so it must be replaced before the fixture
  // is destroyed. The text scale is reset here as well, because a failed ASSERT leaves a test
  // before its own reset and the next test would start at 2.0.
  void TearDown() override {
    services::setLogSink(previousSink_);
    widgets::setTextScaleFactor(1.0);
    stopHarness();
  }

  // Today comes from the harness's clock, so the body does not change with the day the tests run.
  // Memorial and sensitive events pass the same flag to the frame, which cannot tell the two
  // apart.
  std::unique_ptr<share::ShareFrame> eventFrame(const data::EventItem& e) {
    return std::make_unique<share::ShareFrame>(
        share::buildEventShareBody(e, data::todayKst(data::nowOf(*clock))),
        e.memorial || e.sensitive, share::ShareFrame::kEventWidth);
  }
  // Gives a null image both when the capture returns nothing and when its bytes do not decode as
  // PNG, so callers check isNull() before they compare. What they compare is the decoded file, as
  // a receiver would see it.
  QImage render(QWidget* context, const data::EventItem& e) {
    const std::optional<QByteArray> png = share::renderSharePng(context, eventFrame(e));
    if (!png) return {};
    return QImage::fromData(*png, "PNG");
  }

  QStringList log;

 private:
  services::LogSink previousSink_;
};

// The first picture, from a small window at normal text size, is the reference. The second changes
// window and text size together, the third the window alone, and both must equal the first.
TEST_F(ShareTest, EventImageIsThreeTimesWideAndTheSameAtAnyWindowOrTextSize) {
  const data::EventItem e = sampleEvent(5);
  QWidget window;
  window.resize(420, 700);
  window.show();
  const QImage narrow = render(&window, e);
  ASSERT_FALSE(narrow.isNull());
  // Three picture pixels for each layout pixel: 360 x 3 = 1080.
  EXPECT_EQ(narrow.width(), 1080);
  EXPECT_GT(narrow.height(), 600);

  window.resize(1600, 1000);
  widgets::setTextScaleFactor(2.0);
  const QImage wideLarge = render(&window, e);
  EXPECT_EQ(widgets::textScaleFactor(), 2.0);  // given back after the capture
  widgets::setTextScaleFactor(1.0);
  const QImage wide = render(&window, e);
  ASSERT_FALSE(wideLarge.isNull());
  // Sizes are compared before pixels, so a layout that followed the window fails here with both
  // sizes printed.
  EXPECT_EQ(narrow.size(), wide.size());
  EXPECT_TRUE(narrow == wide);
  EXPECT_TRUE(narrow == wideLarge);
}

// Each case changes a fresh five-record event, builds the body and looks its parts up by object
// name. Together they show which field decides which part: the records, the start date, the status
// or the current status text.
TEST_F(ShareTest, EventBodyShowsWhatTheEventHolds) {
  struct Case {
    const char* name;
    std::function<void(data::EventItem&)> change;
    bool dateLine, graph, rule, nowBlock;
    int recordRows;
    QString count, nowLabel;
  };
  const l10n::L& l = l10n::L::of();
  const Case cases[] = {
      {"several records", [](data::EventItem&) {}, true, true, true, true, 2, l.entriesCount(5),
       l.nowWhat()},
      {"one bin: the date line alone",
       [](data::EventItem& e) {
         // This status only changes the label above the current state; it is the single record
         // that removes the graph. The "concluded" case below keeps its graph with five records.
         e.status = QStringLiteral("concluded");
         e.timeline_entries = {recordOn(QDate(2026, 2, 1), "Only")};
       },
       true, false, true, true, 1, l.entriesCount(1), l.trackEnding()},
      {"no records: the stored count, the span up to today",
       [](data::EventItem& e) { e.timeline_entries.clear(); }, true, true, false, true, 0,
       l.entriesCount(41), l.nowWhat()},
      {"no records and no start: no flow",
       [](data::EventItem& e) {
         // Both have to go: with the start date left, as in the case above, the body still draws a
         // date line and a graph up to today.
         e.timeline_entries.clear();
         e.started_on.reset();
       },
       false, false, false, true, 0, l.entriesCount(41), l.nowWhat()},
      {"concluded", [](data::EventItem& e) { e.status = QStringLiteral("concluded"); }, true, true,
       true, true, 2, l.entriesCount(5), l.trackEnding()},
      {"no current status", [](data::EventItem& e) { e.current_status.clear(); }, true, true, true,
       false, 2, l.entriesCount(5), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data::EventItem e = sampleEvent(5);
    c.change(e);
    // The body is built without a parent, so the pointer owns it and deletes it at the end of each
    // case.
    std::unique_ptr<QWidget> body(
        share::buildEventShareBody(e, data::todayKst(data::nowOf(*clock))));
    EXPECT_EQ(testsupport::childOf<widgets::DateLine>(body.get(), "share-date-line") != nullptr,
              c.dateLine);
    EXPECT_EQ(testsupport::childOf<widgets::FlowGraph>(body.get(), "share-flow") != nullptr,
              c.graph);
    EXPECT_EQ(body->findChild<QWidget*>("share-rule") != nullptr, c.rule);
    EXPECT_EQ(body->findChild<QWidget*>("share-now") != nullptr, c.nowBlock);
    // Without the block there is no label, and the lookup's result could not be dereferenced.
    if (c.nowBlock) {
      EXPECT_EQ(testsupport::childOf<widgets::StyledText>(body.get(), "share-now-label")->text(),
                c.nowLabel);
    }
    const auto titles =
        testsupport::childrenOf<widgets::StyledText>(body.get(), "share-record-title");
    // An ASSERT, because the lines below index into the list. Five records still give two rows.
    ASSERT_EQ(titles.size(), c.recordRows);
    if (c.recordRows == 2) {  // newest first
      EXPECT_EQ(titles[0]->text(), "Step 4");
      EXPECT_EQ(titles[1]->text(), "Step 3");
    }
    EXPECT_EQ(testsupport::childOf<widgets::StyledText>(body.get(), "share-count")->text(),
              c.count);
  }
}

// Compares the band's logo with the resource pixel by pixel: unchanged for an ordinary event, grey
// with the same alpha for a sensitive one. The second half checks that a memorial event's body
// carries the words of remembrance.
TEST_F(ShareTest, QuietEventsHaveAGreyLogoWithItsAlphaKept) {
  const QImage original = QImage(":/icon/logo_small.png").convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(original.isNull());
  for (bool sensitive : {false, true}) {
    SCOPED_TRACE(sensitive);
    share::ShareBand band(sensitive);
    const QImage logo = band.logo().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(logo.size(), original.size());
    bool coloured = false;
    for (int y = 0; y < logo.height(); ++y)
      for (int x = 0; x < logo.width(); ++x) {
        const QRgb a = original.pixel(x, y), b = logo.pixel(x, y);
        ASSERT_EQ(qAlpha(a), qAlpha(b));
        if (!sensitive) {
          ASSERT_EQ(a, b);
        } else {
          ASSERT_TRUE(qRed(b) == qGreen(b) && qGreen(b) == qBlue(b));
          // The weights add up to 1, so white stays 255, while pure red becomes 0.2126 x 255 = 54.
          // One step either way is allowed for rounding.
          const int want = qRound(0.2126 * qRed(a) + 0.7152 * qGreen(a) + 0.0722 * qBlue(a));
          ASSERT_NEAR(qRed(b), want, 1);
        }
        coloured = coloured || qRed(a) != qGreen(a) || qGreen(a) != qBlue(a);
      }
    EXPECT_TRUE(coloured);  // the logo has colour to lose
  }
  // Only the memorial flag is set, so the words found below cannot come from the sensitive one.
  data::EventItem memorial = sampleEvent(2);
  memorial.memorial = true;
  std::unique_ptr<QWidget> body(
      share::buildEventShareBody(memorial, data::todayKst(data::nowOf(*clock))));
  EXPECT_TRUE(testsupport::childOf<widgets::StyledText>(body.get())->parentWidget() != nullptr);
  bool remembered = false;
  for (auto* t : testsupport::childrenOf<widgets::StyledText>(body.get()))
    remembered = remembered || t->text().contains(l10n::L::of().remember());
  EXPECT_TRUE(remembered);
}

// Encodes the address with the library directly, then checks the same modules twice: in the image
// from qrModules and in the finished picture.
TEST_F(ShareTest, QrModulesInThePictureAreThoseOfTheLibrary) {
  const QByteArray address = share::downloadAddress().toUtf8();
  // Version 0 lets the library pick the smallest code that fits. Error correction level, mode and
  // case sensitivity shape the modules too, so these arguments must stay in step with those behind
  // qrModules. The result belongs to the caller and is released with QRcode_free.
  QRcode* code = QRcode_encodeString(address.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
  ASSERT_NE(code, nullptr);
  const int n = code->width;
  const QImage modules = share::qrModules(share::downloadAddress());
  ASSERT_EQ(modules.size(), QSize(n, n));

  // The band as captured: each module's centre has the library's colour.
  auto frame = std::make_unique<share::ShareFrame>(new QWidget, false, 360);
  // Valid only until the frame is moved into the capture; everything read through it has to be
  // read before that.
  share::ShareFrame* raw = frame.get();
  QRectF qr;
  // Measure where the code lands before the capture takes the frame.
  raw->setAttribute(Qt::WA_DontShowOnScreen);
  // With the attribute set, show() prepares the widget for layout without putting a window on the
  // screen.
  raw->show();
  raw->layout()->activate();
  // The height follows from the width, so it is asked for at 360. The second activate() places the
  // children at the new size at once instead of on a later event.
  raw->resize(360, raw->layout()->totalHeightForWidth(360));
  raw->layout()->activate();
  qr = QRectF(raw->band()->mapTo(raw, raw->band()->qrRect().topLeft().toPoint()),
              raw->band()->qrRect().size());
  const std::optional<QByteArray> png = share::renderSharePng(nullptr, std::move(frame));
  ASSERT_TRUE(png);
  const QImage picture = QImage::fromData(*png, "PNG");
  ASSERT_EQ(qr.size(), QSizeF(50, 50));
  // The code's side is 50 layout pixels, 150 in the picture. With 25 modules a side, each would be
  // 6 pixels wide.
  const qreal module = 50.0 * 3 / n;
  int mismatches = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The library stores the modules row by row, one byte each, and the lowest bit is the
      // colour: 1 is dark.
      const bool dark = code->data[y * n + x] & 1;
      EXPECT_EQ(qGray(modules.pixel(x, y)) < 128, dark);
      // The middle of a module stays clear of edges, where rounding could land on a neighbour.
      // With 6-pixel modules, the first is sampled 3 pixels in from the code's left and top.
      const QPoint centre(int(qr.left() * 3 + (x + 0.5) * module),
                          int(qr.top() * 3 + (y + 0.5) * module));
      if ((qGray(picture.pixel(centre)) < 128) != dark) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
  QRcode_free(code);
}

// Sends one frame down three paths: picture shared, capture failed, picture refused. In each the
// text must arrive, the frame must be deleted and the log must name the step that failed.
TEST_F(ShareTest, WithoutAPictureTheTextGoesAlone) {
  struct Case {
    const char* name;
    bool tooTall, refuseImages;
    // A refused picture counts as an item too, hence 2: the attempt with the picture, then the
    // text alone. A failed capture never reaches the sheet with a picture, so it stays at 1.
    int handed;
    QString logged;
  };
  const Case cases[] = {
      {"picture shared", false, false, 1, QString()},
      {"capture fails", true, false, 1, QStringLiteral("share image: ")},
      {"sheet refuses the file", false, true, 2, QStringLiteral("share files: ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so items and log lines of the previous case are cleared first.
    share->items.clear();
    share->refuseImages = c.refuseImages;
    log.clear();
    auto* body = new QWidget;
    // Taller than a picture the capture agrees to hold in memory.
    if (c.tooTall) body->setFixedHeight(30000);
    auto frame = std::make_unique<share::ShareFrame>(body, false, 360);
    // Becomes null when the frame is deleted. The unique_ptr is given away below and could not
    // tell.
    QPointer<share::ShareFrame> watched(frame.get());
    runTask(share::shareWithImage(view(), std::move(frame), QStringLiteral("a\nb\nc")));
    EXPECT_TRUE(watched.isNull());  // the frame is gone on every path
    ASSERT_EQ(int(share->items.size()), c.handed);
    const services::ShareItem& last = share->items.back();
    EXPECT_EQ(last.text, "a\nb\nc");
    const bool withPicture = !c.tooTall && !c.refuseImages;
    EXPECT_EQ(!last.bytes.isEmpty(), withPicture);
    if (withPicture) {
      EXPECT_EQ(last.mimeType, "image/png");
    }
    const bool found = std::any_of(log.begin(), log.end(),
                                   [&](const QString& l) { return l.startsWith(c.logged); });
    // Every string starts with an empty prefix, so `found` says nothing when no line is expected.
    // That case asks instead that no line starts with "share ".
    if (c.logged.isEmpty())
      EXPECT_FALSE(std::any_of(log.begin(), log.end(),
                               [](const QString& l) { return l.startsWith("share "); }));
    else
      EXPECT_TRUE(found) << log.join('|').toStdString();
  }
}

// Splitting at line breaks and counting three parts also shows that no part brings a line break of
// its own.
TEST_F(ShareTest, TextsAreThreeLines) {
  const l10n::L& l = l10n::L::of();
  const data::EventItem e = sampleEvent(1);
  const QStringList event = share::shareTextEvent(l, e).split('\n');
  ASSERT_EQ(event.size(), 3);
  EXPECT_EQ(event[0], l.shareText(e.title));
  EXPECT_TRUE(event[0].startsWith("A bridge closes \u00B7 "));
  EXPECT_EQ(event[1], share::eventUrl(e.id));
  EXPECT_TRUE(event[1].endsWith("/event/" + e.id));
  EXPECT_EQ(event[2], l.shareInstallLine(share::downloadAddress()));
  EXPECT_TRUE(share::downloadAddress().endsWith("/download"));
  const QStringList map = share::shareTextMap(l).split('\n');
  ASSERT_EQ(map.size(), 3);
  EXPECT_EQ(map[0], l.czMapTitle() + " \u00B7 " + l.appName());
  EXPECT_FALSE(map[1].endsWith('/'));
  // The event and the map end with the same install line.
  EXPECT_EQ(map[2], event[2]);
  EXPECT_FALSE(share::downloadAddressWithoutScheme().contains("://"));
}

// Here shareEvent builds frame and text itself. One item must carry both, with the picture as wide
// as the one rendered directly above.
TEST_F(ShareTest, SharingAnEventHandsOverItsPictureAndText) {
  const data::EventItem e = sampleEvent(3);
  runTask(share::shareEvent(view(), e));
  ASSERT_EQ(share->items.size(), 1u);
  const QImage picture = QImage::fromData(share->items[0].bytes, "PNG");
  EXPECT_EQ(picture.width(), 1080);
  EXPECT_EQ(share->items[0].text, share::shareTextEvent(l10n::L::of(), e));
}

}  // namespace
