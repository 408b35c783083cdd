#pragma once
// The comment screens' sizes, in pixels.
#include <QtGlobal>

namespace comments::metrics {

// The comments feed: its header, column and the notes around the cards.
inline constexpr int kPageSideMargin = 16;
inline constexpr int kPageTextInset = 4;  // the heading and the footer, past the side margin
inline constexpr int kPageMaxWidth = 920;
inline constexpr int kListEndSpace = 32;
inline constexpr int kHeaderGap = 12;
inline constexpr int kHeaderTopWide = 40, kHeaderTopNarrow = 20, kHeaderBottom = 14;
inline constexpr qreal kHeadingSizeWide = 34, kHeadingSizeNarrow = 28;
inline constexpr int kFooterTop = 20, kFooterGap = 2;
inline constexpr qreal kFooterTextSize = 13;
inline constexpr int kLoadingSpinnerPadding = 40;  // above and below
inline constexpr qreal kEmptyTextSize = 15;
inline constexpr qreal kEmptyPaddingY = 48;
inline constexpr qreal kTailLinkSize = 14;

// A group card of the feed: its event, the linked events and its comments.
inline constexpr int kGroupPaddingX = 16, kGroupPaddingTop = 14, kGroupPaddingBottom = 10;
inline constexpr int kGroupGap = 6;
inline constexpr qreal kGroupTitleSize = 18;
inline constexpr qreal kLinkedLabelSize = 12.5;
inline constexpr int kRelatedGapX = 12, kRelatedGapY = 2;
inline constexpr qreal kRelatedLinkSize = 13.5;
inline constexpr qreal kRelatedLinkPaddingY = 3;
inline constexpr qreal kEventLineSize = 13;
inline constexpr int kCommentInset = 4;  // a comment row's side margin
inline constexpr qreal kSeeAllSize = 13.5;

// A comment row.
inline constexpr int kRowGap = 4;
inline constexpr int kRowPaddingTop = 10, kRowPaddingBottom = 6;
inline constexpr int kMetaGap = 4;
inline constexpr qreal kAuthorSize = 13, kTimeSize = 12.5;
inline constexpr qreal kBodySize = 15;
inline constexpr int kActionsGap = 4;
inline constexpr qreal kActionSize = 13;  // the like count and the reply link
inline constexpr qreal kHeartSize = 15;
inline constexpr qreal kLikePaddingStart = 6, kActionPaddingX = 8, kActionPaddingY = 4;
inline constexpr int kReplyArrowSize = 16;
inline constexpr int kPanelGap = 12;
inline constexpr int kLoginBoxHeight = 52;
inline constexpr int kLoginBoxPaddingX = 8;
inline constexpr int kWriterGap = 8;
inline constexpr int kFieldPaddingX = 10, kFieldPaddingY = 6;
inline constexpr qreal kNoteSize = 12.5;
inline constexpr qreal kReplyingSize = 13;
inline constexpr int kListSpinnerPadding = 8;
inline constexpr qreal kPanelEmptySize = 14.5;
inline constexpr qreal kPanelEmptyPaddingY = 12;

}  // namespace comments::metrics
