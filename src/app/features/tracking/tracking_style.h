#pragma once
// The tracking page's sizes, in pixels.
#include <QtGlobal>

namespace tracking::metrics {

inline constexpr int kPageMaxWidth = 920;
inline constexpr int kListEndSpace = 40;
inline constexpr int kSidePadding = 16;
inline constexpr int kErrorHeight = 320;
inline constexpr int kSpinnerPaddingTop = 80, kSpinnerPaddingBottom = 16;

// The header.
inline constexpr int kHeaderPaddingTop = 20, kHeaderPaddingBottom = 14, kHeaderGap = 6;
inline constexpr qreal kHeadingSize = 28, kSubSize = 14;

// The empty state, the section heads and the footer.
inline constexpr qreal kEmptyTextSize = 15;
inline constexpr int kEmptyToButtonGap = 18;
inline constexpr int kSectionHeadPaddingTop = 14, kSectionHeadPaddingBottom = 10;
inline constexpr qreal kLinkSize = 13.5;
inline constexpr int kFooterPaddingTop = 8, kFooterGap = 2;
inline constexpr qreal kGuestNoteSize = 13;

// A tracked event's card.
inline constexpr int kCardMargin = 12;  // around the card, inside the row
inline constexpr int kCardPaddingX = 16, kCardPaddingY = 14;
inline constexpr int kCardPaddingEndCut = 8;  // the more button sits closer to the edge
inline constexpr int kCardGap = 4;
inline constexpr int kMoreButtonSize = 22;
inline constexpr int kTaglineToTitleGap = 6, kTitleToLatestGap = 5;
inline constexpr int kSeriesGap = 8, kMetaGap = 8;
inline constexpr qreal kTitleSize = 17;
inline constexpr qreal kLatestSize = 14;
inline constexpr qreal kSeriesSize = 13;

}  // namespace tracking::metrics
