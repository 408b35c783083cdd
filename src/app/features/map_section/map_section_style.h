#pragma once
// The cause-and-effect map section's sizes, in pixels.
#include <QtGlobal>

namespace mapsection::metrics {

// The map's own screen.
inline constexpr int kScreenMaxWidth = 1280;
inline constexpr int kScreenPaddingTop = 14, kScreenPaddingBottom = 40;
inline constexpr int kLoadingPadding = 60;
inline constexpr int kRetryHeight = 320;

// The section: its panel, the side inset and the gaps between its blocks.
inline constexpr int kWideFromWindowWidth = 768;
inline constexpr int kInsetWide = 30, kInsetNarrow = 16;
inline constexpr int kPaddingYWide = 26, kPaddingYNarrow = 18;
inline constexpr int kPanelMarginsX = 24;  // the panel's margins, both sides together
inline constexpr double kBoardMinWidthWide = 560, kBoardMinWidthNarrow = 760;
inline constexpr int kHelpGap = 12;
inline constexpr int kThinNoteGap = 18, kThinNoteBottom = 6;
inline constexpr int kActionsGapWide = 10, kActionsGapNarrow = 12;
inline constexpr int kFullBoardGapWide = 8, kFocusBoardGapWide = 6, kBoardGapNarrow = 10;
inline constexpr int kBackToTitleGap = 14;
inline constexpr int kBackButtonHeight = 44;
inline constexpr int kNoAroundGap = 12;
inline constexpr int kTitlesToBoardGap = 4;
inline constexpr qreal kLinkTextSize = 13;  // the share link and the show-more toggles
inline constexpr int kActionsGap = 18;
inline constexpr qreal kNoteTextSize = 13;
// The refresh-failed note.
inline constexpr int kFailedGapX = 12, kFailedGapY = 4, kFailedBottom = 12;
// The note of a map with no links.
inline constexpr int kThinGap = 10;
inline constexpr qreal kThinTextSize = 15;
inline constexpr int kThinTextMaxWidth = 620;
inline constexpr int kThinButtonGapX = 14, kThinButtonGapY = 10;

// The head: the title with its help toggle, the period and field pills.
inline constexpr int kTitleGap = 2;
inline constexpr qreal kTitleSizeWide = 24, kTitleSizeNarrow = 21;
inline constexpr int kHelpToggleSize = 34;
inline constexpr int kPillsGapX = 18, kPillsGapY = 8;
inline constexpr int kTitleToPillsGap = 8;
inline constexpr int kPillStripPaddingX = 16, kPillStripGap = 8;
inline constexpr int kSpreadGap = 28, kSpreadRunGap = 10;

// The help box.
inline constexpr int kHelpPaddingX = 16, kHelpPaddingY = 14;
inline constexpr qreal kHelpCornerRadius = 12;
inline constexpr qreal kHelpTextSize = 12.5;
inline constexpr int kHelpParagraphGap = 4, kHelpTagGap = 6, kHelpBasisGap = 10;
inline constexpr int kHelpLegendGap = 8;
inline constexpr int kLegendGapX = 16, kLegendGapY = 4, kLegendEntryGap = 6;
inline constexpr qreal kFullBasisSize = 12.5, kFocusBasisSize = 13;

// The shared image of a map.
inline constexpr int kShareFrameMargins = 60;  // the frame's inner margins, both sides together
inline constexpr int kShareWidthWide = 1020, kShareWidth = 760;
inline constexpr qreal kShareTitleSize = 20, kShareCaptionSize = 12.5, kShareFootSize = 11.5;
inline constexpr int kShareGap = 8;

}  // namespace mapsection::metrics
