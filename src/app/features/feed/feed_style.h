#pragma once
// The live feed's sizes, in pixels.
#include <QtGlobal>

namespace feed::metrics {

inline constexpr int kPageMaxWidth = 920;
inline constexpr int kListEndSpace = 32;
inline constexpr int kSidePadding = 16;  // the photo credits under the sections
inline constexpr int kErrorHeight = 400;
inline constexpr int kMoreSpinnerPaddingTop = 16, kMoreSpinnerPaddingBottom = 16;
inline constexpr int kMoreSpinnerSize = 24;

// The header: the title, the scope choice and the category chips.
inline constexpr int kHeaderTopGap = 12;
inline constexpr int kHeaderGap = 12;
inline constexpr qreal kTitleSize = 26;
inline constexpr int kChipGapX = 8, kChipGapY = 8;

// A section of events.
inline constexpr int kSectionBottom = 8;
inline constexpr qreal kSeeAllSize = 13.5;

// On this day: its panel and rows.
inline constexpr int kOnThisDayPaddingX = 16, kOnThisDayPaddingY = 4;
inline constexpr int kOnThisDayRowPaddingY = 12, kOnThisDayRowGap = 4;
inline constexpr qreal kOnThisDayTitleSize = 17, kOnThisDayEntrySize = 14;
inline constexpr int kOnThisDayRuleThickness = 1;

}  // namespace feed::metrics
