#pragma once
// The settings screens' sizes, in pixels.
#include <QtGlobal>

namespace settings::metrics {

inline constexpr int kPageMaxWidth = 920;

// A dialog (update, business information, deletion).
inline constexpr int kDialogPaddingX = 24, kDialogPaddingTop = 24, kDialogPaddingBottom = 16;
inline constexpr int kDialogGap = 12;
inline constexpr qreal kDialogTitleSize = 19;
inline constexpr qreal kDialogBodySize = 15;
inline constexpr qreal kBusinessTextSize = 13;

// The settings list.
inline constexpr int kListPaddingBottom = 40;
inline constexpr int kLookValueGap = 8;
inline constexpr int kLookSwatchSize = 14;
inline constexpr qreal kLookSwatchCornerRadius = 3;

// The look screen.
inline constexpr int kThemePagePadding = 20;
inline constexpr qreal kThemeHeadingSize = 18;
inline constexpr qreal kResetLinkSize = 13.5, kResetLinkPaddingY = 6;
inline constexpr int kHeadToTilesGap = 12;
inline constexpr int kTileRowOverhang = 4;  // the tiles reach past the column on both sides
inline constexpr int kTileGap = 8;
inline constexpr int kBlockGap = 28;
inline constexpr int kHeadingToBlockGap = 12;
inline constexpr int kSwatchGap = 12;
// A look tile.
inline constexpr int kTileMinHeight = 84, kTileHintWidth = 100;
inline constexpr qreal kTileCornerRadius = 8;
inline constexpr qreal kTileBorderWidth = 1, kTileSelectedBorderWidth = 2;
inline constexpr int kTileTextSize = 14;
inline constexpr qreal kTileCheckSize = 18, kTileCheckGap = 4;
inline constexpr qreal kTileTextPaddingX = 4;
// An accent swatch.
inline constexpr int kSwatchSize = 44;
inline constexpr qreal kSwatchCornerRadius = 8;
inline constexpr qreal kSwatchRingWidth = 2, kSwatchRingCornerRadius = 7;
inline constexpr qreal kSwatchCheckSize = 20;
// The preview panel.
inline constexpr int kPreviewMetaGap = 6, kPreviewTaglineGap = 14, kPreviewButtonGap = 8;
inline constexpr qreal kPreviewTaglineSize = 19;

// The notification settings.
inline constexpr int kNotifyPaddingX = 16;
inline constexpr int kNotifyPaddingTop = 8, kNotifyPaddingBottom = 40;
inline constexpr int kModeChoiceHeight = 40;
inline constexpr qreal kModeChoiceTextSize = 14;
inline constexpr int kModeToNoteGap = 8, kSectionGap = 26;
inline constexpr qreal kNoteSize = 13;
inline constexpr int kSignedOutPaddingY = 20, kSignedOutButtonGap = 18;
inline constexpr qreal kSignedOutTextSize = 15;
inline constexpr int kRuleThickness = 1;
// A line per tracked event.
inline constexpr int kEventLinePaddingY = 8, kEventLineGap = 12, kEventLineTextsGap = 2;
inline constexpr qreal kEventLineTitleSize = 15;
// A time row: the label, the time and a chevron at the end.
inline constexpr int kTimeRowGap = 12;
inline constexpr int kTimeRowPaddingY = 14, kTimeRowChevronRoom = 26;
inline constexpr qreal kTimeRowChevronX = 9;
inline constexpr qreal kTimeRowLabelSize = 15, kTimeRowTimeSize = 17;

// The country screen.
inline constexpr int kCountryTopPaddingX = 16, kCountryTopPaddingY = 8, kCountryTopGap = 12;
inline constexpr qreal kCountryHelpSize = 14;
inline constexpr int kCountryListPaddingX = 12, kCountryListPaddingBottom = 24;
inline constexpr int kCountryRowPaddingStart = 4, kCountryRowPaddingEnd = 36;
inline constexpr int kCountryRowPaddingY = 10;
inline constexpr int kCountryRowGap = 12, kCountryRowTextsGap = 2;
inline constexpr int kCountryCodeWidth = 40;
inline constexpr qreal kCountryTitleSize = 15, kCountrySubtitleSize = 12.5;
inline constexpr qreal kCountryCheckX = 18, kCountryCheckSize = 24;

}  // namespace settings::metrics
