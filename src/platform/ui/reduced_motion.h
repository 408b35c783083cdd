#pragma once
// Whether animations should be skipped: QUILLET_REDUCED_MOTION=1, or GNOME's
// org.gnome.desktop.interface enable-animations set to false.
namespace ui {

bool reducedMotion();

}  // namespace ui
