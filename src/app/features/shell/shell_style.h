#pragma once
// The shell's sizes, in pixels: the tab bar, the top menu and the more sheet.
#include <QtGlobal>

namespace shell::metrics {

// The tab bar and its cells.
inline constexpr int kTabBarRuleThickness = 1;                       // the ink line along its top
inline constexpr int kCompactInsetUpTo = 34, kCompactInsetMax = 14;  // a small bottom inset
inline constexpr qreal kTabMarkWidth = 34, kTabMarkHeight = 3;       // over the current tab
inline constexpr qreal kTabIconSize = 23, kTabIconTop = 12;
inline constexpr qreal kTabBadgeSize = 11;
inline constexpr qreal kTabBadgeWidth = 22, kTabBadgeHeight = 14, kTabBadgeTop = 4;
inline constexpr qreal kTabBadgeOverlap = 2;  // over the icon's end edge
inline constexpr qreal kTabLabelSize = 11.5;
inline constexpr int kTabLabelMinSize = 7;
inline constexpr qreal kTabLabelPaddingX = 3, kTabLabelTop = 38, kTabLabelHeight = 18;

// The top menu.
inline constexpr int kTopRuleThickness = 4, kBottomRuleThickness = 1;
inline constexpr int kTopMenuRowHeight = 48;
inline constexpr int kTopMenuHeight = kTopMenuRowHeight + kTopRuleThickness + kBottomRuleThickness;
inline constexpr int kTopMenuPaddingStart = 16, kTopMenuPaddingEnd = 12;
inline constexpr int kMarkBoxSize = 36, kMarkPadding = 6, kMarkSize = 24;
inline constexpr int kMarkToNameGap = 10, kEntriesToButtonsGap = 6;
inline constexpr qreal kNameSize = 17;
inline constexpr int kNameMaxWidth = 200, kNameHeight = 24;
inline constexpr int kMenuButtonRowHeight = 34;
inline constexpr qreal kMenuButtonCornerRadius = 8;

// A shell button: an icon, a label and a badge.
inline constexpr qreal kButtonTextSize = 14.5, kButtonIconSize = 18;
inline constexpr qreal kButtonPaddingX = 10, kButtonGap = 6;
inline constexpr qreal kButtonCornerRadius = 6;
inline constexpr qreal kButtonUnderlineHeight = 3;

// The more sheet.
inline constexpr int kSheetPaddingTop = 8, kSheetPaddingBottom = 12;
inline constexpr int kSheetRowHeight = 52;
inline constexpr qreal kSheetIconSize = 22, kSheetIconInset = 20;
inline constexpr qreal kSheetTextStart = 58, kSheetTextEndPadding = 20;
inline constexpr qreal kSheetTextSize = 15.5;

}  // namespace shell::metrics
