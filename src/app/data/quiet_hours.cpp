#include "app/data/quiet_hours.h"

namespace data {
namespace {
int numberOr0(QStringView part) {
  bool ok = false;
  const int n = part.toInt(&ok, 10);
  return ok ? n : 0;
}
}  // namespace

int minsOf(QStringView hm) {
  const qsizetype colon = hm.indexOf(u':');
  if (colon < 0) return numberOr0(hm) * 60;
  QStringView minute = hm.mid(colon + 1);
  if (const qsizetype next = minute.indexOf(u':'); next >= 0) minute = minute.left(next);
  return numberOr0(hm.left(colon)) * 60 + numberOr0(minute);
}

bool inQuietRange(QStringView start, QStringView end, QTime local) {
  const int s = minsOf(start), e = minsOf(end);
  const int t = local.hour() * 60 + local.minute();
  if (s == e) return false;
  if (s < e) return s <= t && t < e;
  return t >= s || t < e;
}

}  // namespace data
