#pragma once
// The ad slots' sizes, in pixels.

namespace ads::metrics {

inline constexpr int kNativeSlotPaddingBottom = 10;  // the gap to the card after it

}  // namespace ads::metrics
