#pragma once
// The browsing controls' sizes, in pixels.
#include <QtGlobal>

namespace browse::metrics {

// The room a list leaves below its last row unless its screen asks for another.
inline constexpr int kListEndSpace = 32;

// The scope choice (all, home, world).
inline constexpr int kScopeChoiceHeight = 40;
inline constexpr qreal kScopeChoiceTextSize = 14;

// The country question.
inline constexpr int kDialogPaddingX = 24, kDialogPaddingTop = 24, kDialogPaddingBottom = 16;
inline constexpr int kDialogGap = 12;
inline constexpr qreal kDialogTitleSize = 19;
inline constexpr qreal kDialogBodySize = 15;

// The tab settings sheet.
inline constexpr int kSheetPaddingX = 20, kSheetPaddingY = 16;
inline constexpr int kSheetGap = 8;
inline constexpr qreal kSheetTitleSize = 20;
inline constexpr int kSheetRowsMinHeight = 200;
inline constexpr int kTabRowPaddingStart = 4, kTabRowPaddingY = 2;
inline constexpr int kTabRowGap = 8;
inline constexpr qreal kTabRowLabelSize = 15.5;
// A row's drag handle: three short bars.
inline constexpr int kHandleSize = 40;
inline constexpr int kDropMarkerHeight = 2;

}  // namespace browse::metrics
