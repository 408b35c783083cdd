#pragma once
// The community screens' sizes, in pixels.
#include <QtGlobal>

namespace community::metrics {

// A talk dialog (delete, block, report).
inline constexpr int kDialogPaddingX = 20, kDialogPaddingTop = 20, kDialogPaddingBottom = 12;
inline constexpr int kDialogGap = 12;
inline constexpr qreal kDialogTitleSize = 18;
inline constexpr qreal kDialogTextSize = 15;
inline constexpr int kReportGap = 10;
inline constexpr int kFieldPaddingX = 10, kFieldPaddingY = 6;  // a text field's frame
inline constexpr int kMenuDotsSize = 18;

// A status badge (hidden, pending...).
inline constexpr qreal kBadgePaddingX = 7, kBadgePaddingY = 2;
inline constexpr qreal kBadgeTextSize = 11;

// The gate in front of writing: a note box and its buttons.
inline constexpr int kGatePaddingX = 16, kGatePaddingY = 14;
inline constexpr int kGateGap = 10, kGateButtonGap = 8;
inline constexpr qreal kGateTextSize = 14.5;
inline constexpr qreal kGateCornerRadius = 10, kGateBorderWidth = 1;
inline constexpr int kGateSpinnerPadding = 8;

// A post's screen.
inline constexpr int kPageMaxWidth = 920;
inline constexpr int kListEndSpace = 24;
inline constexpr int kPostSide = 20;
inline constexpr int kPostPaddingTop = 16, kPostPaddingBottom = 8;
inline constexpr int kPostGap = 10, kPostMarkGap = 8;
inline constexpr qreal kPostMineSize = 13;
inline constexpr qreal kPostTitleSize = 24;
inline constexpr qreal kPostBodySize = 15;
inline constexpr int kBodyToCountGap = 8;
inline constexpr qreal kCountSize = 16;
inline constexpr qreal kNotFoundSize = 15;
// The event chip: a clock face at the start side, then the title.
inline constexpr qreal kChipPaddingStart = 30, kChipPaddingEnd = 12, kChipPaddingY = 6;
inline constexpr qreal kChipTextSize = 13.5;
inline constexpr qreal kChipBorderWidth = 1;
inline constexpr qreal kChipClockX = 17;
// A comment under the post.
inline constexpr int kCommentEndInset = 8;  // taken off the side margin at the end side
inline constexpr int kCommentPaddingBottom = 10;
inline constexpr int kCommentGap = 6, kCommentLineGap = 6;
inline constexpr qreal kCommentWhoSize = 13.5;
// The comment bar.
inline constexpr int kBarPaddingX = 16, kBarPaddingTop = 10, kBarPaddingBottom = 12;
inline constexpr int kBarGap = 10;
inline constexpr int kSendSpinnerSize = 18;

// The rules screen.
inline constexpr int kRulesPaddingX = 20, kRulesPaddingTop = 16, kRulesPaddingBottom = 48;
inline constexpr qreal kRulesIntroSize = 15, kRulesBodySize = 15;
inline constexpr qreal kRulesHeadSize = 19;
inline constexpr int kRulesSectionGap = 24, kRulesHeadGap = 8;
inline constexpr qreal kRulesContactSize = 14.5;
inline constexpr int kRulesContactToTermsGap = 12, kRulesTermsToAgreeGap = 16;

}  // namespace community::metrics
