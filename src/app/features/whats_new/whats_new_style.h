#pragma once
// The what's-new tour's sizes, in pixels.
#include <QtGlobal>

namespace whatsnew::metrics {

inline constexpr int kColumnWidth = 520;
inline constexpr int kColumnPaddingTop = 8, kColumnPaddingBottom = 16;
inline constexpr int kPagePaddingX = 20;

// The header: the title and the skip button.
inline constexpr int kHeaderPaddingEnd = 10;
inline constexpr qreal kTitleSize = 13.5;
inline constexpr qreal kSkipPadding = 12;
inline constexpr qreal kSkipTextSize = 14;
inline constexpr int kSkipMinWidth = 48, kSkipMinHeight = 44, kSkipMaxWidth = 180;

// The dots under the cards, and the gap to the button.
inline constexpr int kDotsPaddingY = 12;  // above and below together
inline constexpr qreal kDotCornerRadius = 3;
inline constexpr int kDotsToButtonGap = 8;

// A card: the picture over the text.
inline constexpr int kCardPaddingX = 20, kCardPaddingTop = 6, kCardPaddingBottom = 14;
inline constexpr int kCardPictureToTextGap = 20;
inline constexpr int kCardCornerRadius = 14;
inline constexpr int kCardBorderWidth = 1;
inline constexpr int kCardTextGap = 8;
inline constexpr qreal kCardTitleSize = 23, kCardBodySize = 15.5;

}  // namespace whatsnew::metrics
