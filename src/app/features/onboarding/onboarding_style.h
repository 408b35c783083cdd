#pragma once
// The language choice's sizes, in pixels.
#include <QtGlobal>

namespace onboarding::metrics {

inline constexpr int kPageMaxWidth = 920;
inline constexpr int kPagePaddingX = 20;

// The head: the icon, the title and the double rule.
inline constexpr int kHeadPaddingTop = 28, kHeadPaddingBottom = 4;
inline constexpr int kHeadGap = 10;
inline constexpr qreal kIconSize = 22;
inline constexpr qreal kTitleSize = 28;

// The list of languages.
inline constexpr int kListPaddingTop = 12, kListPaddingBottom = 16;
inline constexpr int kRowGap = 8;
inline constexpr int kScrollMarginY = 24;  // kept in view around the chosen row

// The foot with the continue button.
inline constexpr int kFootPaddingTop = 8, kFootPaddingBottom = 20;

// A language row.
inline constexpr int kRowHeight = 54;
inline constexpr int kRowHintWidth = 280;
inline constexpr qreal kRowCornerRadius = 12;
inline constexpr qreal kRowBorderWidth = 1, kRowSelectedBorderWidth = 1.5;
inline constexpr int kRowPaddingX = 18;
inline constexpr int kCheckMarkSize = 20, kCheckMarkGap = 10;
inline constexpr qreal kRowTextSize = 16;

}  // namespace onboarding::metrics
