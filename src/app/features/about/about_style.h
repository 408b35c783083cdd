#pragma once
// The about screen's sizes, in pixels.
#include <QtGlobal>

namespace about::metrics {

// The page column.
inline constexpr int kPageSideMargin = 16;
inline constexpr int kPageTopWide = 40, kPageTopNarrow = 24, kPageBottom = 48;
inline constexpr int kPageMaxWidth = 1040;

// The brand line: the app mark and the name beside it.
inline constexpr int kBrandGap = 10;
inline constexpr int kBrandMarkSize = 30;
inline constexpr qreal kBrandNameSize = 22;

// Gaps between the column's blocks, top to bottom.
inline constexpr int kBrandToHeadingGap = 28;
inline constexpr int kHeadingToStoresGap = 16;
inline constexpr int kStoresToRuleGap = 32;
inline constexpr int kRuleToLeadGap = 28;
inline constexpr int kLeadToRuleTextGap = 14;
inline constexpr int kRuleTextToLinksGap = 22;

inline constexpr qreal kHeadingSizeWide = 30, kHeadingSizeNarrow = 26;
inline constexpr qreal kLeadSizeWide = 24, kLeadSizeNarrow = 20;
inline constexpr qreal kRuleTextSize = 15;
inline constexpr int kDividerThickness = 1;

// The links under the text.
inline constexpr int kLinkGapX = 18, kLinkGapY = 8;
inline constexpr qreal kLinkTextSize = 13.5;

// The store buttons' grid.
inline constexpr int kStoreCellGap = 10;

// A store button.
inline constexpr int kStoreButtonMinHeight = 58;
inline constexpr int kStoreButtonHintWidth = 160, kStoreButtonMinWidth = 90;
inline constexpr qreal kStoreButtonCornerRadius = 10;
inline constexpr qreal kStoreButtonBorderWidth = 1;
inline constexpr int kStoreIconSize = 20, kStoreIconGap = 8, kStoreButtonPadding = 12;
inline constexpr qreal kStoreLabelSize = 15;
inline constexpr qreal kStoreLabelMinWidth = 10;

}  // namespace about::metrics
