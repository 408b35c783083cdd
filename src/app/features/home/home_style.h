#pragma once
// The home page's sizes, in pixels.
#include <QtGlobal>

namespace home::metrics {

inline constexpr int kPageMaxWidth = 1180;
inline constexpr int kListEndSpace = 32;
inline constexpr int kSidePadding = 16;

// The head: the mark with the name, the date, the figures and the search line.
inline constexpr int kHeadPadding = 16, kHeadGap = 8;
inline constexpr int kMarkSize = 26, kMarkGap = 8, kMarkRowPaddingBottom = 4;
inline constexpr qreal kNameSize = 19, kDateSize = 15;
inline constexpr int kSearchMaxWidth = 640, kSearchButtonMaxWidth = 110;
inline constexpr int kSearchPaddingTop = 6, kSearchGap = 8;

// The line shown while a block could not be read.
inline constexpr int kOfflinePaddingStart = 16, kOfflinePaddingEnd = 10, kOfflinePaddingTop = 10;
inline constexpr int kOfflineGap = 8;
inline constexpr qreal kOfflineTextSize = 14;

// The blocks: the lead, the ranking beside or under it, and the event columns.
inline constexpr int kBlocksGap = 12;
inline constexpr int kColumnsPaddingBottom = 12;
inline constexpr int kRankGap = 4;
inline constexpr int kRankErrorHeight = 220;
inline constexpr int kRankSpinnerPadding = 24, kRankSpinnerSize = 22;
inline constexpr qreal kSeeAllSize = 13.5;

// The lead event.
inline constexpr int kLeadPaddingX = 20, kLeadPaddingY = 18, kLeadGap = 10;
inline constexpr qreal kLeadTopSize = 13;
inline constexpr int kLeadTitleSizeWide = 44, kLeadTitleSizeNarrow = 30;
inline constexpr int kLeadFlowGap = 8;
inline constexpr qreal kLeadStatusSize = 15;
inline constexpr int kLeadGraphHeightWide = 72, kLeadGraphHeightNarrow = 52;

// The notes at the end of the page.
inline constexpr qreal kRuleNoteSize = 12;
inline constexpr int kRuleNotePaddingTop = 20, kRuleNotePaddingBottom = 4;
inline constexpr qreal kSiblingLinkSize = 12.5;

}  // namespace home::metrics
