#pragma once
// The cause-and-effect map's sizes, in pixels. Sizes multiplied by the text scale are the
// sizes at scale 1.
#include <QtGlobal>

namespace causalmap::metrics {

// A card on the board and in the stack.
inline constexpr double kCardMaxWidth = 224;
inline constexpr double kCardColumnGap = 28;  // taken off a column's width for its card
inline constexpr int kCardFallbackWidth = 240;
inline constexpr double kBoardCardTitleSize = 14, kStackCardTitleSize = 15;
inline constexpr double kCardPaddingTrim = 2;  // taken off each text-scaled padding
inline constexpr int kCardOverlayRadius = 12;
inline constexpr qreal kToneBoxBorderWidth = 2, kToneBoxCornerRadius = 12;
inline constexpr qreal kToneBoxOverlayWidth = 1;

// The board.
inline constexpr double kBoardExtraHeight = 8;
inline constexpr qreal kLinkPointerReach = 5;  // how far from a link its label still shows
inline constexpr double kBoardOriginDown = 4;  // the board paints this far below the nodes' y
// The band around the shown part in which cards are built.
inline constexpr int kFallbackScreenHeight = 1080, kMinBuildMargin = 400;

// The column and level titles over the board.
inline constexpr int kTitleRowHeight = 22;
inline constexpr double kTitleSlotGap = 8;
inline constexpr qreal kTitleSize = 11.5;

// The stack: levels under each other on a narrow screen.
inline constexpr int kStackArrowGapAbove = 8, kStackArrowGapBelow = 2;
inline constexpr int kStackArrowWidth = 12, kStackArrowHeight = 20;
inline constexpr int kGradArrowHintWidth = 10, kGradArrowHintHeight = 20;
inline constexpr double kStackHeadingSize = 12;
inline constexpr int kStackHeadingToCardsGap = 6, kStackCardGap = 8;

// The legend's marks.
inline constexpr int kLegendSwatchSize = 12;
inline constexpr int kLegendLineWidth = 22, kLegendLineHeight = 10;
inline constexpr qreal kLegendSwatchCornerRadius = 4, kLegendSwatchBorderWidth = 1;
inline constexpr qreal kLegendStrongWidth = 2.4, kLegendMediumWidth = 1.6, kLegendWeakWidth = 1.1;

// Links and their labels.
inline constexpr qreal kLinkStrongWidth = 3.2, kLinkMediumWidth = 1.8, kLinkWeakWidth = 1.1;
inline constexpr qreal kLinkHeadLength = 7.2, kLinkHeadWidth = 6.8;
inline constexpr qreal kLinkTipAhead = 6.4, kLinkEndGap = 7;
// A link from a column back into it bulges out by a base and a share of its height, capped.
inline constexpr qreal kLoopBulge = 34, kLoopBulgeExtraMax = 40;
inline constexpr qreal kLinkLabelSize = 10.5;
inline constexpr qreal kLinkLabelCornerRadius = 3;
inline constexpr qreal kLinkLabelPaddingX = 4, kLinkLabelPaddingY = 1;
inline constexpr qreal kLinkLabelGap = 2;  // kept between a label and a card or another label

// The stack's gradient arrow.
inline constexpr qreal kGradArrowMinHeight = 9;
inline constexpr qreal kGradArrowShaftTopInset = 0.8, kGradArrowShaftBottomInset = 7;
inline constexpr qreal kGradArrowHeadLength = 8, kGradArrowHeadWidth = 10;

// An economic indicator's line.
inline constexpr int kIndicatorPaddingBottom = 6;
inline constexpr qreal kIndicatorTextSize = 14.5, kIndicatorMetaSize = 12.5;
inline constexpr int kIndicatorSourceGap = 6;
inline constexpr qreal kIndicatorSourceSize = 12.5;

// The detail panel.
inline constexpr int kPanelTopWide = 28, kPanelTopNarrow = 22;
inline constexpr int kPanelPaddingXWide = 28, kPanelPaddingXNarrow = 18;
inline constexpr int kPanelPaddingTopWide = 26, kPanelPaddingTopNarrow = 20;
inline constexpr int kPanelPaddingBottomWide = 24, kPanelPaddingBottomNarrow = 16;
inline constexpr qreal kPanelCornerRadius = 12, kPanelBorderWidth = 1;
inline constexpr qreal kPanelMetaSize = 12.5;
inline constexpr int kPanelMetaToTitleGap = 8;
inline constexpr qreal kPanelTitleSizeWide = 25, kPanelTitleSizeNarrow = 21;
inline constexpr int kPanelTitleToStatusGap = 10;
inline constexpr qreal kPanelStatusSize = 15.5;
inline constexpr int kPanelStatusMaxWidth = 760;
inline constexpr int kPanelToButtonsGap = 18, kPanelButtonGap = 6;
inline constexpr int kPanelToLinkedGapWide = 30, kPanelToLinkedGapNarrow = 24;
inline constexpr int kLinkedHeadGap = 8;
inline constexpr qreal kLinkedHeadingSize = 14.5, kLinkedCountSize = 13;
inline constexpr int kLinkedHeadToCardsGap = 12, kLinkedCardGap = 12, kLinkedGridGap = 16;

// The track button.
inline constexpr qreal kTrackLabelSize = 15;
inline constexpr double kTrackCheckSize = 18, kTrackCheckGap = 6;
inline constexpr double kTrackPaddingXOn = 20, kTrackPaddingXOff = 22;
inline constexpr double kTrackMinWidth = 132;
inline constexpr int kTrackHeight = 44;
inline constexpr qreal kTrackCornerRadius = 10, kTrackBorderWidth = 1;

// The panel's text buttons.
inline constexpr int kTextButtonPaddingX = 12, kTextButtonPaddingY = 8;
inline constexpr int kTextButtonMinHeight = 44;
inline constexpr qreal kTextButtonLabelSize = 14.5;

// One end of a link in a linked card.
inline constexpr int kLinkEndCornerRadius = 8;
inline constexpr int kLinkEndPaddingX = 12, kLinkEndPaddingTop = 9, kLinkEndPaddingBottom = 10;
inline constexpr int kLinkEndLineGap = 2;
inline constexpr qreal kLinkEndKindSize = 11.5, kLinkEndNameSize = 14;
inline constexpr qreal kLinkEndBorderWidth = 1;

// The arrow between a link's ends, beside its ends or under the cause.
inline constexpr double kLinkEndsRowFrom = 420;  // narrower, at scale 1: the ends stack
inline constexpr int kArrowRowWidth = 76, kArrowColumnHeight = 34;
inline constexpr int kArrowColumnHintWidth = 200;
inline constexpr double kArrowDrawingWidth = 34;  // the drawing beside a column's label
inline constexpr double kArrowLabelGap = 6, kArrowRowSideInset = 6;
inline constexpr double kArrowRowLabelGap = 4, kArrowRowDrawingHeight = 10;
inline constexpr qreal kArrowLabelSize = 11;
inline constexpr qreal kArrowStrokeWidth = 1.3;
// The drawn arrow: its shaft's ends and its head, measured from the drawing's ends.
inline constexpr double kArrowShaftStart = 2, kArrowShaftEndInset = 6;
inline constexpr double kArrowHeadBaseInset = 7, kArrowTipInset = 1, kArrowHeadHalfWidth = 4;

// The strength dots.
inline constexpr double kDotSize = 6, kDotPitch = 9;
inline constexpr double kDotsTextStart = 30;  // where the label starts, after the dots
inline constexpr int kDotsMinWidth = 36;
inline constexpr qreal kDotsLabelSize = 11.5;

// A piece of evidence.
inline constexpr int kEvidencePaddingY = 4;
inline constexpr qreal kEvidenceTextSize = 12.5;
inline constexpr int kEvidenceDayWidth = 44, kEvidencePublisherMaxWidth = 120;
inline constexpr int kEvidencePublisherGap = 8;

// A linked card: the link's ends, its reasons and evidence.
inline constexpr int kLinkedCardPaddingX = 14, kLinkedCardPaddingTop = 14;
inline constexpr int kLinkedCardPaddingBottom = 12;
inline constexpr int kLinkedCardHeadGap = 8;
inline constexpr qreal kLinkedCardHeadingSize = 12;
inline constexpr int kLinkedCardHeadToEndsGap = 10, kLinkedCardEndsToWhyGap = 12;
inline constexpr qreal kWhyGuessSize = 11.5, kWhySize = 13.5;
inline constexpr int kWhyToRuleGap = 10, kRuleToEvidenceGap = 8;
inline constexpr int kEvidenceRuleThickness = 1;
inline constexpr qreal kLinkedCardCornerRadius = 12, kLinkedCardBorderWidth = 1;

}  // namespace causalmap::metrics
