// The map's share image: the frame's width, the title line and the lit chain, and what the
// share sheet receives. What the link sends is compared with frames rendered the same way
// from chosen captions and selections, so the caption and the chain are checked on the
// link's own picture.
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <algorithm>

#include "app/features/map_section/map_share.h"
#include "app/features/share/share.h"
#include "app/features/share/share_frame.h"
#include "app/widgets/styled_text.h"
#include "section_fixture.h"
#include "settle.h"

using testsupport::settled;

namespace sectiontest {
namespace {

using data::CzPeriod;

class ShareTest : public SectionTest {
 protected:
  // Taps the share link and waits for the sheet; the PNG it received, decoded. Pictures are
  // compared decoded, in the format a PNG decodes to: the link's picture is decoded once, and
  // the frames it is compared with need no encoding.
  QImage sharedPicture() {
    const size_t before = share->items.size();
    tap("cz-share");
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return share->items.size() > before; }, "the share sheet"));
    if (share->items.size() <= before) return {};
    const services::ShareItem& item = share->items.back();
    EXPECT_EQ(item.text, share::shareTextMap(l()));
    EXPECT_EQ(item.mimeType, "image/png");
    return QImage::fromData(item.bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
  }
  // The picture a frame made from `s` gives, rendered as the link renders its own.
  QImage rendered(const mapsection::MapShare& s) {
    std::optional<QImage> image =
        share::renderShareImage(named("cz-share"), mapsection::mapShareFrame(s));
    return image ? image->convertToFormat(QImage::Format_ARGB32) : QImage();
  }
  // Equal pixels (a decoded PNG carries no pixel ratio).
  static bool same(QImage a, QImage b) {
    a.setDevicePixelRatio(1);
    b.setDevicePixelRatio(1);
    return a == b;
  }
};

TEST_F(ShareTest, TheFullMapSharesItsPeriodWithTheChainLit) {
  open();
  section->setPeriod(CzPeriod::week);
  settled();
  tapCard(id(2));
  const QImage image = sharedPicture();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 820 * 3);
  {
    SCOPED_TRACE("the link's picture: captioned with the period, the chain lit");
    const auto view = section->shownView();
    const QString week = mapsection::periodLabel(l(), CzPeriod::week);
    EXPECT_EQ(week, l().czLast7());
    EXPECT_TRUE(same(image, rendered({view, id(2), week, nullptr})));
    EXPECT_FALSE(same(image, rendered({view, id(2), l().czLast30(), nullptr})));
    EXPECT_FALSE(same(image, rendered({view, std::nullopt, week, nullptr})));
  }

  // The frame the link hands over.
  mapsection::MapShare s{section->shownView(), section->selectedInEffect(),
                         mapsection::periodLabel(l(), CzPeriod::week), nullptr};
  auto frame = mapsection::mapShareFrame(s);
  EXPECT_EQ(frame->frameWidth(), 820);
  EXPECT_FALSE(frame->sensitive());
  auto* body = dynamic_cast<mapsection::MapShareBody*>(frame->body());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->boardWidth(), 760);
  EXPECT_EQ(body->titleText(),
            l().czMapTitle() + "   " + l().czLast7() + " \u00B7 " + l().czAiTag());
  auto* board = boardtest::childOf<causalmap::CzMapBoard>(body);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->args().selected, id(2));
  EXPECT_EQ(board->chainNodes(), section->board()->chainNodes() ? board->chainNodes() : nullptr);
  ASSERT_NE(board->chainNodes(), nullptr);
  EXPECT_EQ(*board->chainNodes(), *section->board()->chainNodes());
  EXPECT_NE(boardtest::childOf<causalmap::CzSideTitles>(body), nullptr);
}

TEST_F(ShareTest, TheFocusViewIsWiderWithFiveColumns) {
  struct Case {
    int centre;
    Json full;
    int cols;
    int width;
  };
  // Two steps either side make five columns; one step makes three.
  const Case cases[] = {{3, chainAnswer(400), 5, 1080}, {30, societyWeek(), 3, 820}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre);
    answers[400] = c.full;
    delete window;
    open();
    refreshMaps();  // the maps outlive the section
    section->enter(id(c.centre));
    settled();
    ASSERT_EQ(section->shownView()->cols(), c.cols);
    const QImage image = sharedPicture();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), c.width * 3);
    const auto view = section->shownView();
    ASSERT_NE(view->centerNode(), nullptr) << view->center().value_or("none").toStdString();
    {
      SCOPED_TRACE("the link's picture is captioned with the centre event");
      const causalmap::KeySet near = section->board()->args().near;
      const QString centre = l().czLvCenter() + " " + view->centerNode()->title;
      EXPECT_TRUE(centre.startsWith("Center event"));
      EXPECT_TRUE(same(image, rendered({view, std::nullopt, centre, near})));
      EXPECT_FALSE(same(image, rendered({view, std::nullopt, l().czLvCenter(), near})));
    }
    mapsection::MapShare s{view, std::nullopt, l().czLvCenter() + " " + view->centerNode()->title,
                           nullptr};
    auto frame = mapsection::mapShareFrame(s);
    EXPECT_EQ(frame->frameWidth(), c.width);
    auto* body = dynamic_cast<mapsection::MapShareBody*>(frame->body());
    EXPECT_TRUE(body->titleText().startsWith(l().czMapTitle() + "   " + l().czLvCenter()));
    EXPECT_NE(boardtest::childOf<causalmap::CzLevelTitles>(body), nullptr);
  }
}

// Lays a frame out as the picture does, without showing it.
void layOutAsPicture(share::ShareFrame& frame) {
  frame.setAttribute(Qt::WA_DontShowOnScreen);
  frame.show();
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* l = frame.layout()) l->activate();
  }
  const int width = frame.frameWidth();
  frame.resize(width, frame.layout() && frame.layout()->hasHeightForWidth()
                          ? frame.layout()->totalHeightForWidth(width)
                          : frame.sizeHint().height());
  if (QLayout* l = frame.layout()) l->activate();
}

TEST_F(ShareTest, LinksInThePictureAreDrawnAtItsOwnRatio) {
  open();
  const mapsection::MapShare s{section->shownView(), std::nullopt, l().czLast30(), nullptr};
  const QImage image = share::renderShareImage(named("cz-share"), mapsection::mapShareFrame(s))
                           .value_or(QImage())
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(image.width(), 820 * 3);
  // A twin of the picture's frame tells where its board stands.
  auto twin = mapsection::mapShareFrame(s);
  layOutAsPicture(*twin);
  auto* board = boardtest::childOf<causalmap::CzMapBoard>(twin.get());
  ASSERT_NE(board, nullptr);
  const QPoint origin = board->mapTo(twin.get(), QPoint(0, 0));
  constexpr int kRatio = 3;
  // The links drawn straight onto an image of ratio 3.
  QImage links(board->size() * kRatio, QImage::Format_ARGB32_Premultiplied);
  links.setDevicePixelRatio(kRatio);
  links.fill(Qt::transparent);
  {
    QPainter p(&links);
    board->painter().paintDirect(p, QRectF(board->rect()), 1);
  }
  // Cards and labels lie over the links: only bare links are compared.
  std::vector<QRectF> covered;
  for (const data::MapNode& n : board->laid()->nodes())
    covered.push_back(QRectF(board->card(n.id)->geometry()));
  for (const auto& d : board->painter().plan(1))
    if (d.label) covered.push_back(d.label->translated(0, causalmap::EdgePainter::kOriginDown));
  // The board's ground: the picture's most common colour where no link runs.
  QHash<QRgb, int> ground;
  for (int y = 0; y < links.height(); y += 7)
    for (int x = 0; x < links.width(); x += 7)
      if (qAlpha(links.pixel(x, y)) == 0)
        ++ground[image.pixel(origin.x() * kRatio + x, origin.y() * kRatio + y)];
  ASSERT_FALSE(ground.isEmpty());
  QRgb bg = ground.begin().key();
  for (auto it = ground.cbegin(); it != ground.cend(); ++it)
    if (it.value() > ground.value(bg)) bg = it.key();
  int compared = 0, off = 0;
  for (int y = 0; y < links.height(); ++y) {
    for (int x = 0; x < links.width(); ++x) {
      const QRgb want = links.pixel(x, y);
      if (qAlpha(want) < 40) continue;
      const QPointF at(double(x) / kRatio, double(y) / kRatio);
      if (std::any_of(covered.begin(), covered.end(),
                      [&](const QRectF& r) { return r.adjusted(-3, -3, 3, 3).contains(at); }))
        continue;
      const double a = qAlpha(want) / 255.0;
      const QRgb got = image.pixel(origin.x() * kRatio + x, origin.y() * kRatio + y);
      const auto channel = [&](int (*of)(QRgb)) {
        return std::abs(of(got) - int(std::lround(of(want) + of(bg) * (1 - a))));
      };
      ++compared;
      if (std::max({channel(qRed), channel(qGreen), channel(qBlue)}) > 40) ++off;
    }
  }
  ASSERT_GT(compared, 2000);
  EXPECT_LT(off, compared / 50) << off << " of " << compared << " link pixels differ";
}

}  // namespace
}  // namespace sectiontest
