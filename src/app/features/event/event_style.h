#pragma once
// The event page's sizes, in pixels.
#include <QMargins>
#include <QtGlobal>

namespace eventpage::metrics {

// The screen and its body.
inline constexpr int kScreenMaxWidth = 1280;
inline constexpr int kAppBarEndPadding = 8;
inline constexpr int kShareButtonSize = 40;
inline constexpr qreal kShareIconInset = 9.5, kShareIconSize = 21;
inline constexpr int kSpinnerSize = 28;
inline constexpr int kWideFrom = 1000;  // the body's width from which it shows two columns
inline constexpr int kSideColumnWidth = 400;
inline constexpr int kWideColumnMax = 1240, kNarrowColumnMax = 720;
inline constexpr int kBodyTopWide = 12, kBodyBottom = 40;
inline constexpr QMargins kNativeAdMargins(12, 8, 12, 0);

// The panels.
inline constexpr int kPanelPaddingX = 16, kPanelPaddingY = 18;
inline constexpr QMargins kPanelPadding(kPanelPaddingX, kPanelPaddingY, kPanelPaddingX,
                                        kPanelPaddingY);
inline constexpr QMargins kLinkPanelPadding(kPanelPaddingX, 8, kPanelPaddingX, 12);
inline constexpr int kCheckLinkGap = 12;  // above the place of the check link
inline constexpr qreal kPanelLinkSize = 13.5;
inline constexpr qreal kAliasesSize = 13.5;  // the other names, once shown

// The head: meta line, title, translation note and the current status.
inline constexpr QMargins kHeadMargins(16, 6, 16, 18);
inline constexpr int kMetaToTitleGap = 8, kTitleToTranslatedGap = 6;
inline constexpr int kTitleToNowGap = 16, kNowLabelToNowGap = 4;
inline constexpr qreal kTitleSize = 28;
inline constexpr qreal kNowLabelSize = 12.5;
inline constexpr qreal kNowSize = 19, kNowLetterSpacing = -0.4;

// The at-a-glance panel.
inline constexpr int kHeadToTimelineGap = 4, kTimelineToSummaryGap = 18;
inline constexpr int kSummaryToFiguresGap = 16, kFiguresToSourcesGap = 12;
inline constexpr qreal kSummarySize = 16, kSummaryLetterSpacing = -0.1;
inline constexpr qreal kFiguresSize = 13.5;
inline constexpr int kGlanceLineToBarsGap = 14;
inline constexpr qreal kGlanceLineSize = 15, kGlanceLineLetterSpacing = -0.2;

// The turning points under the glance.
inline constexpr int kTurningPointsTopGap = 16, kTurningPointsHeadGap = 4;
inline constexpr int kTurningPointPaddingY = 4, kTurningPointGap = 10;
inline constexpr int kTurningPointDayMinWidth = 84, kTurningPointDayMaxWidth = 130;
inline constexpr qreal kTurningPointsHeadSize = 14;
inline constexpr qreal kTurningPointDaySize = 12.5, kTurningPointTitleSize = 14.5;

// The chart's bars, their numbers and the labels under them.
inline constexpr qreal kStripHeight = 68;
inline constexpr qreal kBarGapFew = 5, kBarGapMany = 3;  // up to 30 bins, and more
inline constexpr qreal kBarMinWidth = 5, kBarMaxWidth = 12;
inline constexpr qreal kStripMinWidth = 120;
// An empty bin's stub; a bin's bar is at least the minimum and the peak's is the maximum.
inline constexpr qreal kEmptyBarHeight = 1.5, kBarMinHeight = 3, kBarMaxHeight = 54;
inline constexpr qreal kBarCornerRadius = 2;
inline constexpr qreal kBarNumberSize = 9.5, kBarNumberGap = 3;
inline constexpr qreal kBarsToLabelsGap = 4, kLabelsToCaptionGap = 2;
inline constexpr qreal kBarLabelGap = 8;  // between the first and the last label
inline constexpr qreal kBarLabelSize = 11;
inline constexpr int kBarsHintWidth = 300, kBarsMinWidth = 120;

// A record's row.
inline constexpr int kRowEdge = 14;           // above and below the texts
inline constexpr int kRowHighlightSide = 10;  // the side margins of a highlighted row
inline constexpr qreal kRowHighlightRadius = 8;
inline constexpr int kRowDividerThickness = 1;
inline constexpr int kRowTitleGap = 5;       // above the title and above the description
inline constexpr int kRowSourcesGap = 2;     // above the sources
inline constexpr int kSourceMaxWidth = 220;  // longer source names end in an ellipsis
inline constexpr int kSourceSpacing = 12, kSourceLineSpacing = 2;
// The label is centred against the links' height.
inline constexpr QMarginsF kSourcesLabelPadding(0, 5, 0, 5);
inline constexpr QMarginsF kSourceLinkPadding(0, 6, 0, 6);
inline constexpr qreal kRowTitleSize = 17.5, kRowDescriptionSize = 15, kSourceLinkSize = 12.5;
// Room kept around a link the keyboard brings into view.
inline constexpr int kLinkVisibleMarginX = 8, kLinkVisibleMarginY = 50;

// A group of topic or people links.
inline constexpr int kLinkGroupTop = 10, kLinkGroupGap = 12;
inline constexpr qreal kLinkGroupLabelTop = 6;
inline constexpr int kLinkGroupLabelMinWidth = 44, kLinkGroupLabelMaxWidth = 90;
inline constexpr qreal kLinkGroupLabelSize = 13.5, kLinkGroupMoreSize = 13.5;
inline constexpr int kLinkGroupItemGapX = 14, kLinkGroupItemGapY = 2;

// The closing note and the confidence help.
inline constexpr QMargins kClosingMargins(16, 12, 16, 0);
inline constexpr qreal kClosingTextSize = 12.5;
inline constexpr int kInfoButtonSize = 30;
inline constexpr qreal kInfoIconInset = 6, kInfoIconSize = 18;
inline constexpr QMargins kHelpMargins(24, 24, 24, 16);
inline constexpr int kHelpGap = 12;
inline constexpr qreal kHelpTextSize = 15;

}  // namespace eventpage::metrics
