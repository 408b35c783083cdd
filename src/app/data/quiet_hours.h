#pragma once
// Quiet hours as "HH:MM" texts on the device's clock: the notification preferences and the
// mini window read them alike.
#include <QString>
#include <QTime>

namespace data {

// Minutes of the day of "H:M": each part read as an integer, 0 where it is not one, with no
// range check ("08:00" 480, "7" 420, "25:00" 1500).
int quietMinutes(const QString& text);

// Whether `now` lies in [from, to) to the minute; a range whose start is after its end wraps
// past midnight, and equal ends are never quiet.
bool inQuietRange(QTime now, const QString& from, const QString& to);

}  // namespace data
