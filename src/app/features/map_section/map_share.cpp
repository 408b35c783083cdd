/*
 * Turns a map view into a picture and hands it to the share sheet. startShareMap picks the text
 * and has mapShareFrame wrap a MapShareBody, which stacks heading, column titles, board and foot
 * line at one fixed width. That width is settled before the body is made, because the titles and
 * the board must both get the same number for their columns to line up. The finished frame then
 * moves into a coroutine that outlives the call.
 */
#include "app/features/map_section/map_share.h"

#include <QPointer>
#include <QVBoxLayout>

#include "app/features/causal_map/map_board.h"
#include "app/features/map_section/map_head.h"
#include "app/features/map_section/map_section_style.h"
#include "app/features/share/share.h"
#include "app/features/share/share_frame.h"
#include "app/l10n/l.h"
#include "app/widgets/styled_text.h"
#include "platform/services/debug_log.h"
#include "platform/services/error_text.h"

namespace mapsection {
using namespace metrics;
namespace {

// Takes its arguments by value, so the frame and text stay alive in the coroutine while it is
// suspended. The caller drops the returned task, so a failure has to be caught and logged here or
// nobody would learn of it.
QCoro::Task<void> shareLogged(QPointer<QWidget> link, std::unique_ptr<share::ShareFrame> frame,
                              QString text) {
  try {
    QCoro::Task<void> shared =
        share::shareWithImage(link.data(), std::move(frame), std::move(text));
    co_await std::move(shared);
  } catch (...) {
    services::debugLog(QStringLiteral("share map: ") +
                       services::errorText(std::current_exception()));
  }
}

}  // namespace

MapShareBody::MapShareBody(data::MapViewPtr view, std::optional<QString> selected, QString caption,
                           causalmap::KeySet near, int width, QWidget* parent)
    : QWidget(parent), width_(width) {
  const l10n::L& l = l10n::L::of();
  // The same words as the styled heading below, as one plain string; change both together.
  title_ =
      l.czMapTitle() + QStringLiteral("   ") + caption + QStringLiteral(" \u00B7 ") + l.czAiTag();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* title = textOf([head = l.czMapTitle(), rest = QStringLiteral("   ") + caption +
                                                      QStringLiteral(" \u00B7 ") +
                                                      l.czAiTag()](const core::Ql& ql) {
    return QList<widgets::Span>{
        {head, core::headStyle(kShareTitleSize, {.color = ql.ink})},
        {rest, {.pixelSize = kShareCaptionSize, .lineHeight = 1.4, .color = ql.muted}}};
  });
  title->setOptions({.maxLines = 2});
  title->setObjectName(QStringLiteral("cz-share-title"));
  col->addWidget(title);
  col->addSpacing(kShareGap);

  auto* board = new QWidget;
  // Child widgets inherit this direction, so a right-to-left language does not mirror the columns.
  board->setLayoutDirection(Qt::LeftToRight);
  board->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* boardCol = new QVBoxLayout(board);
  boardCol->setContentsMargins(0, 0, 0, 0);
  boardCol->setSpacing(0);
  // Only a view without a centre, the full map, gets side titles; a focus view gets level titles.
  if (view && !view->center())
    boardCol->addWidget(new causalmap::CzSideTitles(view, width));
  else
    boardCol->addWidget(new causalmap::CzLevelTitles(view, width));
  causalmap::BoardArgs args;
  args.view = view;
  args.selected = std::move(selected);
  args.onTap = [](const QString&) {};
  args.width = width;
  args.near = std::move(near);
  args.filter = data::CzFilter::all;
  args.linksInBackground = false;  // rendered at once into the image
  boardCol->addWidget(new causalmap::CzMapBoard(std::move(args)));
  col->addWidget(board, 0, Qt::AlignLeft);
  col->addSpacing(kShareGap);
  col->addWidget(textOf([foot = l.czCardFoot()](const core::Ql& ql) {
    return QList<widgets::Span>{
        {foot, {.pixelSize = kShareFootSize, .lineHeight = 1.5, .color = ql.muted}}};
  }));
}

// Five columns around a centre give 1020, four give 760; a full map stays at 760 however many
// columns it has.
int mapShareWidth(const data::MapView& view) {
  return view.center() && view.cols() > 4 ? kShareWidthWide : kShareWidth;
}

std::unique_ptr<share::ShareFrame> mapShareFrame(const MapShare& s) {
  const int width = s.view ? mapShareWidth(*s.view) : kShareWidth;
  auto* body = new MapShareBody(s.view, s.selected, s.caption, s.near, width);
  // The margins are added on top so the board keeps its whole width: 760 makes a frame of 820,
  // 1020 one of 1080.
  return std::make_unique<share::ShareFrame>(body, false, width + kShareFrameMargins);
}

void startShareMap(QWidget* link, const MapShare& s) {
  QString text = share::shareTextMap(l10n::L::of());
  shareLogged(link, mapShareFrame(s), std::move(text));  // runs on until the sheet is handled
}

}  // namespace mapsection
