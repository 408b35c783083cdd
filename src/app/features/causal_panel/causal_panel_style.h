#pragma once
// The cause-and-effect panel's sizes, in pixels.
#include <QtGlobal>

namespace causalpanel::metrics {

// The panel's frame and the blocks of its column.
inline constexpr int kPanelPaddingX = 16, kPanelPaddingY = 18;
inline constexpr int kPanelOuterMargin = 12;  // the panel's own margin around its card
inline constexpr int kCardSide = kPanelOuterMargin + kPanelPaddingX;  // each side, to the text
inline constexpr int kHeaderGapX = 10, kHeaderGapY = 2;
inline constexpr qreal kTitleSize = 19;
inline constexpr qreal kMetaTextSize = 12.5;
inline constexpr int kHeaderToLegendGap = 10;
inline constexpr int kLegendGapX = 16, kLegendGapY = 4;
inline constexpr int kLegendEntryGap = 7;
inline constexpr int kLegendToTimelineGap = 14;
inline constexpr int kBeforeFooterGap = 14;
inline constexpr qreal kHintTopPadding = 10;
inline constexpr qreal kFooterTextSize = 12;

// The legend's arrows: direction arrows and the width sample.
inline constexpr qreal kLegendArrowWidth = 2, kLegendWidthSampleWidth = 3;
inline constexpr int kLegendArrowBoxWidth = 22, kLegendSampleBoxWidth = 20,
                     kLegendArrowBoxHeight = 10;
inline constexpr qreal kLegendArrowHeadRoom = 5, kLegendArrowHeadOverhang = 1;
inline constexpr qreal kLegendArrowHeadLength = 6, kLegendArrowHeadWidth = 8;

// The show-more button under the timeline.
inline constexpr qreal kMorePaddingX = 13, kMorePaddingY = 6;
inline constexpr qreal kMoreMinHeight = 36, kMoreCornerRadius = 18;
inline constexpr qreal kMoreTextSize = 13;
inline constexpr int kMoreIndent = 22, kMoreTopGap = 8;

// The differing views.
inline constexpr int kViewsRuleY = 14;  // the top rule, 1 px thick
inline constexpr int kViewsRuleThickness = 1;
inline constexpr int kViewsTopPadding = kViewsRuleY + kViewsRuleThickness + 6;
inline constexpr int kViewPaddingStart = 6, kViewPaddingTop = 2, kViewPaddingBottom = 6;
inline constexpr qreal kViewTextSize = 14;
inline constexpr qreal kViewSourceSize = 12.5;

// The timeline's rows: a stem (the event's own date) or a twig's box.
inline constexpr int kStemPaddingStart = 10, kStemPaddingY = 5;
inline constexpr int kStemLineGapX = 9, kStemLineGapY = 2;
inline constexpr qreal kStemDateSize = 15, kStemLabelSize = 16, kStemCaptionSize = 12;
inline constexpr int kTwigDotSize = 10;
inline constexpr int kTwigBoxMinHeight = 40;
inline constexpr int kTwigBoxPaddingDotSide = 8, kTwigBoxPaddingOtherSide = 10;
inline constexpr int kTwigBoxPaddingY = 5;
inline constexpr int kTwigBoxGap = 8;
inline constexpr qreal kTwigDateSize = 12;
inline constexpr qreal kTwigBoxCornerRadius = 10, kTwigBoxBorderWidth = 1;
inline constexpr int kTwigBoxBeyondArm = 5;  // from the end of the arm to the box
inline constexpr int kTwigBoxMarginY = 5;
// Trunk column, arm length, least row height and title size, by form.
inline constexpr qreal kTwoSidedTrunkColumn = 26, kTwoSidedArmLength = 30;
inline constexpr int kTwoSidedRowMinHeight = 50;
inline constexpr qreal kTwoSidedTitleSize = 15.5;
inline constexpr qreal kOneSidedTrunkColumn = 22, kOneSidedArmLength = 22;
inline constexpr int kOneSidedRowMinHeight = 46;
inline constexpr qreal kOneSidedTitleSize = 15;

// The card of a chosen twig.
inline constexpr int kCardMarginTop = 12;
inline constexpr int kCardPaddingX = 16, kCardPaddingY = 14;
inline constexpr qreal kCardCornerRadius = 12, kCardBorderWidth = 1;
inline constexpr int kCardSmallGap = 6, kCardFactGap = 10, kCardEvidenceGap = 10, kCardAiGap = 8;
inline constexpr qreal kCardTitleSize = 17, kCardLabelSize = 14.5;
inline constexpr qreal kFactTextSize = 14, kFactLabelSize = 12;
inline constexpr int kFactSourceGap = 6;
inline constexpr qreal kFactSourceSize = 12;
inline constexpr qreal kCardLinkSize = 13.5;
// Both sides of the trunk from these widths.
inline constexpr int kTwoSidedFromWindowWidth = 768, kTwoSidedFromContentWidth = 560;
inline constexpr int kCardRowFromWidth = 520;  // evidence in one row from here, times the scale

// An evidence block: a rule, then heading, quote and source.
inline constexpr int kEvidenceTop = 8, kEvidenceBottom = 7;  // the 1 px rule and 7 px of space
inline constexpr int kEvidenceRuleThickness = 1;
inline constexpr int kEvidenceHeadingDrop = 2;  // meets the quote's first line
inline constexpr int kEvidenceQuoteGap = 10, kEvidenceRowSlack = 20;
inline constexpr int kEvidenceHintWidth = 400;
inline constexpr qreal kEvidenceHeadingSize = 12, kEvidenceQuoteSize = 13.5;
inline constexpr qreal kEvidenceSourceSize = 12.5;

// A fold (the AI explanation, the differing views).
inline constexpr qreal kFoldIconSize = 20;
inline constexpr int kFoldPaddingY = 8, kFoldGap = 2;
inline constexpr qreal kFoldTextSize = 13;
inline constexpr int kAiBoxPaddingX = 10, kAiBoxPaddingY = 2;
inline constexpr qreal kAiTextSize = 14;
inline constexpr qreal kAiTextPaddingX = 2, kAiTextPaddingBottom = 10;
inline constexpr qreal kAiBoxCornerRadius = 8;

}  // namespace causalpanel::metrics
