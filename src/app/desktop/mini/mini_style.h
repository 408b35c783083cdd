#pragma once
// The mini window's sizes, in logical pixels. Sizes multiplied by the mini window's text scale
// are the sizes at scale 1.
#include <QtGlobal>

namespace desktop::mini::metrics {

// A row of a section; its height grows with the text size.
inline constexpr double kRowTextSize = 13.5;
inline constexpr double kRowPaddingHeight = 11;  // added to the title's line height
inline constexpr qreal kRowInset = 10;
inline constexpr qreal kRowRankGap = 6, kRowTagGap = 8;
inline constexpr qreal kRowRuleWidth = 1;
inline constexpr int kRowHintWidth = 200;
inline constexpr int kTwoLinesMinWidth = 240;  // narrower: one line a row

// The sections under the bar.
inline constexpr int kSectionSide = 10, kSectionsBottom = 8, kNoticeGap = 6;
inline constexpr int kAllHiddenGap = 8;
inline constexpr int kSectionHeadHeight = 22;
inline constexpr qreal kSectionHeadTextSize = 10.5;
inline constexpr qreal kSectionHeadPaddingBottom = 3;

// The bar: a top rule, the app's mark and name, the time of the ranking, three buttons.
inline constexpr qreal kBarTopRule = 3, kBarBottomRule = 1;
inline constexpr qreal kBarPaddingStart = 10, kBarPaddingEnd = 4;
inline constexpr int kBarButtonSize = 28;
inline constexpr int kBarButtonCornerRadius = 8;
inline constexpr qreal kBarButtonIconSize = 16;
inline constexpr int kBarAppCornerRadius = 6;
inline constexpr int kBarMarkSize = 18;
inline constexpr qreal kBarMarkToNameGap = 6;
inline constexpr qreal kBarNameHeight = 15, kBarNameSize = 12.5;
inline constexpr qreal kBarAppToAsOfGap = 8;
inline constexpr qreal kBarAsOfSize = 11;
inline constexpr int kBarNameFrom = 230, kBarAsOfFrom = 200;  // widths that show them

// The one-line strip of a very low window.
inline constexpr qreal kStripTopRule = 3;
inline constexpr qreal kStripPaddingX = 10, kStripPartGap = 8;

// The notice over the sections.
inline constexpr qreal kNoticeTextPaddingStart = 8;
inline constexpr qreal kNoticeCloseWidth = 26, kNoticeCloseIconSize = 13;
inline constexpr qreal kNoticeBorderWidth = 1;

// The settings panel.
inline constexpr int kPanelMarginX = 10, kPanelMarginY = 8;
inline constexpr int kPanelPaddingTop = 2, kPanelPaddingX = 10, kPanelPaddingBottom = 10;
inline constexpr int kPanelFooterGap = 10;
inline constexpr qreal kPanelResetSize = 12.5;
inline constexpr int kGroupPaddingTop = 9, kGroupPaddingBottom = 10;
inline constexpr int kGroupRuleWidth = 1;
inline constexpr qreal kGroupTitleSize = 11.5;
inline constexpr int kGroupTitleGap = 6;
inline constexpr int kLineCornerRadius = 8;
inline constexpr int kLinePaddingY = 3, kLineControlGap = 6;
inline constexpr qreal kLineLabelSize = 13;
inline constexpr qreal kKeySize = 12;
inline constexpr qreal kNoteSize = 11.5, kNotePaddingTop = 6;
inline constexpr int kSegmentHeight = 30;
inline constexpr qreal kSegmentTextSize = 12.5;
inline constexpr int kSectionLinesGap = 6, kSectionMoveGap = 3;

}  // namespace desktop::mini::metrics
