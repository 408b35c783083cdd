#pragma once
// The ranking's sizes, in pixels.
#include <QtGlobal>

namespace ranking::metrics {

inline constexpr int kPageMaxWidth = 920;
inline constexpr int kListEndSpace = 32;
inline constexpr int kSidePadding = 16;
inline constexpr int kErrorHeight = 400;
inline constexpr int kSpinnerPaddingTop = 80, kSpinnerPaddingBottom = 16, kSpinnerSize = 28;

// The controls above the list: the scope and the period.
inline constexpr int kColumnGap = 10;
inline constexpr int kControlsPaddingTop = 4, kControlsGap = 10;
inline constexpr int kPeriodChoiceHeight = 36;
inline constexpr qreal kPeriodChoiceTextSize = 13.5;

// The notes around the list: its time range and the small print under it.
inline constexpr qreal kRangePaddingTop = 4, kRangePaddingBottom = 8;
inline constexpr qreal kNotePaddingTop = 6;
inline constexpr qreal kNoteSize = 12;
inline constexpr int kTopRuleThickness = 2;

// A row: the rank, the texts and the move.
inline constexpr int kRowPaddingTop = 12, kRowPaddingBottom = 13;
inline constexpr int kRowGap = 10, kRowTextsGap = 4, kRowFlowGap = 10;
inline constexpr int kRankWidth = 38;
inline constexpr qreal kRankSize = 24;
inline constexpr qreal kRowTitleSize = 16;
inline constexpr int kRowRuleThickness = 1;
// The move: a small triangle, then the change.
inline constexpr int kMoveTextSize = 12;
inline constexpr int kMoveTriangleRoom = 11;  // the triangle and the space after it
inline constexpr int kMoveTextSlack = 2;
}  // namespace ranking::metrics
