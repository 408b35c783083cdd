/*
 * Holds plain layout numbers as compile-time constants, without logic or state. No value is
 * computed from another, so related ones have to be changed together by hand. The type matters
 * too: a fraction written into an int declaration would be cut to whole pixels, while the qreal
 * ones keep values such as 14.5.
 */
#pragma once
// The sizes of the event page's tracking block and series panel, in pixels.
#include <QtGlobal>

namespace eventpage::trackmetrics {

// The tracking block: the track button, the notes under it and the since band.
inline constexpr int kBlockPaddingX = 16, kBlockPaddingBottom = 22;
// 40 less kTrackButtonPaddingY twice is 20, which still covers the larger mark of 18.
inline constexpr int kTrackButtonMinHeight = 40;
inline constexpr qreal kTrackButtonPaddingStart = 16, kTrackButtonPaddingEnd = 18;
inline constexpr qreal kTrackButtonPaddingY = 10;
inline constexpr qreal kTrackButtonCornerRadius = 10, kTrackButtonBorderWidth = 1.2;
inline constexpr qreal kTrackMarkSizeOn = 17, kTrackMarkSizeOff = 18;  // the tick or the plus
inline constexpr qreal kTrackLabelSize = 14.5;
inline constexpr int kGuestNoteGap = 10, kNotifyGap = 4, kBeforeSinceBandGap = 12;
inline constexpr qreal kGuestNoteSize = 12.5, kLoginLinkSize = 13.5, kNotifyLinkSize = 13;
inline constexpr qreal kCheckLatestSize = 13.5;
inline constexpr int kSinceBandPaddingStart = 14, kSinceBandPaddingEnd = 10;
inline constexpr int kSinceBandPaddingY = 11;
inline constexpr int kSinceBandInnerGap = 8, kSinceTextsGap = 2;
inline constexpr qreal kSinceBandCornerRadius = 10, kSinceBandBorderWidth = 1;
inline constexpr qreal kSinceCountSize = 15.5, kSinceDateSize = 12.5, kSinceArrowSize = 18;

// The sign-in question before tracking.
inline constexpr int kDialogPaddingX = 24, kDialogPaddingTop = 24, kDialogPaddingBottom = 16;
inline constexpr int kDialogGap = 16;
inline constexpr qreal kDialogTextSize = 15;

// The series panel.
inline constexpr int kPanelPaddingX = 16, kPanelPaddingY = 18;
inline constexpr qreal kPanelTitleSize = 19;
inline constexpr qreal kSmallTextSize = 12.5;
inline constexpr int kTitleToOriginGap = 8, kOriginToTreeGap = 10, kTreeToCardGap = 12;
inline constexpr int kCardToScopeGap = 14;
inline constexpr qreal kOriginLeadSize = 14;
inline constexpr int kOriginGapX = 8, kOriginGapY = 4;
inline constexpr qreal kRootLinkSize = 15;
// kMoreIndent has the same value as kTwigReach but is not tied to it: changing one leaves the
// other at 22.
inline constexpr int kMoreIndent = 22, kMoreTopGap = 6;
inline constexpr qreal kHintSize = 12.5;
inline constexpr int kHairlineThickness = 1;
// The picked twig's card.
inline constexpr int kCardPaddingX = 14, kCardPaddingY = 12, kCardGap = 6;
inline constexpr qreal kCardTitleSize = 17, kCardNoteSize = 14;
inline constexpr qreal kCardSourceSize = 12.5, kCardCurrentNoteSize = 13, kCardLinkSize = 13.5;
inline constexpr qreal kCardCornerRadius = 12, kCardBorderWidth = 1;
// The scope block: the pills and the notes.
inline constexpr int kScopeGap = 10;
inline constexpr int kScopeLineGapX = 10, kScopeLineGapY = 6;
inline constexpr qreal kScopeTitleSize = 13.5;
inline constexpr int kScopePillMinHeight = 32, kScopePillPaddingX = 12;
inline constexpr qreal kScopePillTextSize = 13;
// Around a pill of the minimum height 32, this padding and the border of 1, on both sides, come to
// 32 + 4 + 2 = 38.
inline constexpr int kScopePillsPadding = 2;
inline constexpr qreal kScopePillsBorderWidth = 1;
inline constexpr qreal kScopeNoteSize = 13;
// The background note and the related events under the panel.
inline constexpr int kNotePaddingX = 16, kNotePaddingTop = 4, kNotePaddingBottom = 8;
inline constexpr qreal kNoteSize = 13.5;
inline constexpr int kRelatedPaddingX = 16, kRelatedPaddingTop = 8, kRelatedPaddingBottom = 12;
inline constexpr int kRelatedGap = 6;
inline constexpr qreal kRelatedTitleSize = 13.5;
inline constexpr int kRelatedLineGapX = 12, kRelatedLineGapY = 6, kRelatedItemGap = 5;
inline constexpr qreal kRelatedLinkSize = 13;

// The series tree's rows.
inline constexpr qreal kTrunkX = 11, kTwigReach = 22;
inline constexpr qreal kArrowHeadRoom = 5, kArrowHeadOverhang = 1;
inline constexpr int kStemPaddingStart = 10, kStemPaddingY = 5, kStemGap = 2;
inline constexpr int kStemLineGapX = 9, kStemLineGapY = 2;
inline constexpr qreal kStemDateSize = 13, kStemLabelSize = 16, kStemMetaSize = 12;
inline constexpr int kTwigIndent = 16, kTwigMarginY = 5;
// 40 less kTwigBoxPaddingY twice is 30; a title of 15, the gap of 1 and a meta line of 12 add up
// to 28 before line spacing.
inline constexpr int kTwigBoxMinHeight = 40;
inline constexpr int kTwigBoxPaddingStart = 8, kTwigBoxPaddingEnd = 10, kTwigBoxPaddingY = 5;
inline constexpr int kTwigBoxGap = 8, kTwigTextsGap = 1;
inline constexpr qreal kTwigTitleSize = 15, kTwigMetaSize = 12;
inline constexpr qreal kTwigBoxCornerRadius = 10, kTwigBoxBorderWidth = 1;
// Twice kTwigDotRadius. Use that constant for the radius: halving this int in whole numbers gives
// 6, not 6.5.
inline constexpr int kTwigDotSize = 13;
// A stroke of width 2 centred on radius 4 covers 3 to 5, which leaves 1.5 to the dot's edge at
// 6.5.
inline constexpr qreal kTwigDotRadius = 6.5, kTwigRingRadius = 4, kTwigRingWidth = 2;

}  // namespace eventpage::trackmetrics
