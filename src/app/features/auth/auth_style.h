#pragma once
// The sign-in screens' sizes, in pixels.
#include <QtGlobal>

namespace auth::metrics {

// A form page: its column and the width its scaffold keeps it to.
inline constexpr int kFormPadding = 24;
inline constexpr int kFormGap = 12;
inline constexpr int kFormMaxWidth = 920;

// The app bar above a form.
inline constexpr int kAppBarPaddingX = 12, kAppBarPaddingY = 8;
inline constexpr int kAppBarTitleSize = 20;

// The form's buttons (style sheet values).
inline constexpr int kFilledButtonMinHeight = 48;
inline constexpr int kButtonCornerRadius = 8;
inline constexpr int kFilledButtonTextSize = 15;
inline constexpr int kTextButtonPadding = 8;

// The login screen.
inline constexpr int kLoginMarkSize = 60;
inline constexpr int kLoginHeadlineSize = 28;
inline constexpr int kLoginLeadSize = 15;
inline constexpr int kLoginNameSize = 13;
inline constexpr qreal kLoginNameLetterSpacing = 2.2;
inline constexpr int kLoginButtonsTopGap = 32;
// Taken back after each sign-in button: 10 px below it with the column's 12 px gap.
inline constexpr int kLoginButtonGapPullBack = -2;
inline constexpr int kConsentTextSize = 12;
inline constexpr int kLegalTextSize = 11;

// The e-mail screens: the envelope of the sent view and the find-e-mail dialog.
inline constexpr int kSentIconSize = 56;
inline constexpr int kDialogPaddingX = 24, kDialogPaddingTop = 24, kDialogPaddingBottom = 16;
inline constexpr int kDialogGap = 12;
inline constexpr qreal kDialogTitleSize = 19;
inline constexpr qreal kDialogBodySize = 15;

// A sign-in button.
inline constexpr int kSocialButtonHeight = 52;
inline constexpr int kSocialButtonHintWidth = 320;
inline constexpr int kSocialMarkInset = 18;   // the mark's distance from the start edge
inline constexpr int kSocialLabelInset = 52;  // the label stays between these margins
inline constexpr qreal kSocialButtonCornerRadius = 8;
inline constexpr qreal kSocialButtonBorderWidth = 1;
inline constexpr qreal kSocialMarkSize = 22;
inline constexpr qreal kSocialSpinnerSize = 20, kSocialSpinnerInset = 1, kSocialSpinnerWidth = 2;
inline constexpr qreal kSocialLabelSize = 16;
inline constexpr qreal kSocialLabelMinWidth = 10;
inline constexpr int kGoogleLetterSize = 20, kNaverLetterSize = 18;

}  // namespace auth::metrics
