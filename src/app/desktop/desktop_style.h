#pragma once
// The desktop layer's sizes, in logical pixels.

namespace desktop::metrics {

inline constexpr int kTrayIconSize = 18;

// Screens assumed when none can be read: for the window's placement and for the mini window.
inline constexpr int kFallbackAreaWidth = 1280, kFallbackAreaHeight = 800;
inline constexpr double kFallbackScreenWidth = 1440, kFallbackScreenHeight = 860;

// How much of a window must lie on one screen to be reached with the mouse.
inline constexpr int kMinVisibleWidth = 120, kMinVisibleHeight = 60;
inline constexpr double kMiniMinVisibleWidth = 60, kMiniMinVisibleHeight = 24;

}  // namespace desktop::metrics
