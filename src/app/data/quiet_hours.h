#pragma once
// Quiet hours and "H:M" times of day, one rule for the backend's notification preferences
// and the desktop's own popup preferences.
#include <QStringView>
#include <QTime>

namespace data {

// Minutes of the day of an "H:M" text: hour * 60 + minute, a part that is no number counts
// as 0, and no range check is made ("25:00" gives 1500, "7:x" 420, "ab:30" 30).
int minsOf(QStringView hm);

// Whether `local` (a wall-clock time; seconds ignored) lies in [start, end). A range whose
// start is after its end wraps past midnight; equal ends make no range at all.
bool inQuietRange(QStringView start, QStringView end, QTime local);

}  // namespace data
