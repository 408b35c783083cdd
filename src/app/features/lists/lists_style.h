#pragma once
// The event lists' sizes, in pixels.
#include <QtGlobal>

namespace lists::metrics {

inline constexpr int kPageMaxWidth = 920;
inline constexpr int kListEndSpace = 32;
inline constexpr int kSidePadding = 16;
inline constexpr int kCardMargin = 12;
inline constexpr int kCardGap = 12;         // below each card
inline constexpr int kCentredPaddingY = 4;  // a centred control's row
inline constexpr int kErrorHeight = 320;

// The list's head: the title, the scope choice and the sibling link.
inline constexpr int kHeadPaddingTop = 4, kHeadPaddingBottom = 14;
inline constexpr qreal kTitleSize = 26;
inline constexpr int kTitleToScopeGap = 12, kScopeToLinkGap = 6;
inline constexpr qreal kSiblingLinkSize = 12.5;
inline constexpr int kCollectionHeadPaddingBottom = 16;

// Spinners: the first page, and each page after it.
inline constexpr int kFirstSpinnerPaddingTop = 80, kCollectionSpinnerPaddingTop = 120;
inline constexpr int kFirstSpinnerPaddingBottom = 16, kFirstSpinnerSize = 28;
inline constexpr int kMoreSpinnerPadding = 16, kMoreSpinnerSize = 24;

// The note of an empty list.
inline constexpr qreal kEmptyNotePaddingX = 16, kEmptyNotePaddingTop = 60;
inline constexpr qreal kEmptyNoteSize = 14.5;

}  // namespace lists::metrics
