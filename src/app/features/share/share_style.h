#pragma once
// The share image's sizes, in pixels.
#include <QtGlobal>

namespace share::metrics {

// The frame: the card with the body, then the band.
inline constexpr int kEventImageWidth = 360;
inline constexpr int kFramePadding = 14;
inline constexpr int kCardToBandGap = 14;
inline constexpr int kCardPadding = 16;
inline constexpr int kBandInsetX = 4;

// The band: a top rule, the logo, the app's name and the download code.
inline constexpr int kBandRuleThickness = 2;
inline constexpr int kBandTopGap = 12;  // below the rule
inline constexpr int kBandLogoSize = 30;
inline constexpr qreal kBandLogoCornerRadius = 6;
inline constexpr int kBandGap = 10;
inline constexpr int kBandTextsGap = 1;
inline constexpr qreal kBandNameSize = 16, kBandGetSize = 12;
inline constexpr int kBandQrSize = 50, kBandQrInset = 3;

// The event's body.
inline constexpr int kRuleThickness = 1;
inline constexpr qreal kTitleSize = 25;
inline constexpr int kTaglineToTitleGap = 10;
inline constexpr int kTitleToNowGap = 14, kNowLabelGap = 3;
inline constexpr qreal kNowLabelSize = 12.5, kNowSize = 17;
inline constexpr int kNowToDateLineGap = 16, kDateLineToFlowGap = 10;
inline constexpr int kFlowGraphHeight = 44;
inline constexpr int kRecordsGap = 14, kRecordGap = 10, kRecordDateGap = 2;
inline constexpr qreal kRecordDateSize = 12, kRecordTitleSize = 15.5;
inline constexpr int kCountGap = 12;

}  // namespace share::metrics
