/*
 * Compile-time numbers for the page frame, the search field, the blocks of the start part and the
 * results. Being inline, each constant is one entity across all the sources that include it, so a
 * value changed here changes in every place that uses it.
 */
#pragma once
// The recall screen's sizes, in pixels.
#include <QtGlobal>

namespace recall::metrics {

inline constexpr int kPageMaxWidth = 920;
inline constexpr int kPagePaddingX = 20, kPagePaddingTop = 12, kPagePaddingBottom = 40;
inline constexpr qreal kHeadlineSize = 26;
inline constexpr int kHeadlineToSubGap = 6, kSubToFieldGap = 18, kFieldToPartsGap = 22;
inline constexpr qreal kMutedTextSize = 14.5;

// The search field: its box, the field and the search button.
inline constexpr int kFieldBoxPaddingStart = 14, kFieldBoxPaddingEnd = 6, kFieldBoxPaddingY = 8;
inline constexpr int kFieldBoxGap = 6;
inline constexpr qreal kFieldBoxCornerRadius = 12;
// Focus adds one pixel of border (1 to 2), so an inset taken from the border width would move the
// content by that pixel.
inline constexpr qreal kFieldBoxBorderWidth = 1, kFieldBoxFocusBorderWidth = 2;
inline constexpr int kFieldTextSize = 16;
inline constexpr int kFieldHeightSlack = 4;
inline constexpr int kHintPaddingX = 4, kHintPaddingTop = 3;
inline constexpr int kSearchButtonSize = 36;
inline constexpr int kExampleGapX = 8, kExampleGapY = 8;
inline constexpr qreal kExampleChipPaddingX = 14, kExampleChipPaddingY = 8;
inline constexpr qreal kExampleChipTextSize = 14, kExampleChipBorderWidth = 1;
inline constexpr int kBlockGap = 26;
inline constexpr qreal kBlockHeadingSize = 18;
inline constexpr int kBrowseGap = 10, kBrowseChipGapX = 14, kBrowseChipGapY = 8;
inline constexpr int kRecentHeadingGap = 6;
inline constexpr qreal kRecentPaddingStart = 30, kRecentPaddingEnd = 4, kRecentPaddingY = 10;
inline constexpr qreal kRecentTextSize = 15;
// Less than the 30 of kRecentPaddingStart; raised past that, it would fall outside the start
// padding.
inline constexpr qreal kRecentClockX = 12;

// The results.
inline constexpr int kResultsGap = 12;
inline constexpr int kResultsSpinnerPadding = 24;
inline constexpr qreal kResultsHeadingSize = 20;

}  // namespace recall::metrics
