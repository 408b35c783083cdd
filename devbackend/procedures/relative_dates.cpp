/*
 * Turns relative time tokens into fixed text and reads such text back. resolveTokens walks a JSON
 * value and hands likely strings to resolveToken, which formats instants in UTC but counts days
 * from the UTC+9 calendar. The caller supplies the current time, so one value can serve many
 * tables.
 */
#include "procedures/relative_dates.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace devdata {

QString instantText(const QDateTime& utc) {
  // Three zeros pad Qt's milliseconds to six fractional digits.
  return utc.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "000+00:00";
}

// 16:00 UTC on 7 March gives 8 March.
QDate kstDay(const QDateTime& utc) { return utc.toUTC().addSecs(9 * 3600).date(); }

std::optional<QString> resolveToken(const QString& text, const QDateTime& nowUtc) {
  static const QRegularExpression instant(R"(^now(?:-(\d{1,7})([mhd]))?$)");
  static const QRegularExpression day(R"(^today(?:-(\d{1,5})([dy]))?$)");
  if (const auto m = instant.match(text); m.hasMatch()) {
    qint64 secs = m.captured(1).toLongLong();
    const QString unit = m.captured(2);
    // "now-90m" is 90 * 60 = 5400 seconds; bare "now" has no digits, so the amount is 0 whatever
    // the unit.
    secs *= unit == "d" ? 86400 : unit == "h" ? 3600 : 60;
    return instantText(nowUtc.addSecs(-secs));
  }
  if (const auto m = day.match(text); m.hasMatch()) {
    const QDate today = kstDay(nowUtc);
    const int n = m.captured(1).toInt();
    const QDate d = m.captured(2) == "y" ? today.addYears(-n) : today.addDays(-n);
    return d.toString("yyyy-MM-dd");
  }
  return std::nullopt;
}

void resolveTokens(Json& value, const QDateTime& nowUtc) {
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    // This cheap test spares most strings the regular expressions; "nowhere" passes it but stays
    // unchanged, since resolveToken matches whole strings.
    if (s.rfind("now", 0) != 0 && s.rfind("today", 0) != 0) return;
    if (auto r = resolveToken(QString::fromStdString(s), nowUtc)) value = r->toStdString();
  } else if (value.is_structured()) {
    for (Json& child : value) resolveTokens(child, nowUtc);
  }
}

QDateTime parseInstant(const QString& text) {
  // Qt reads at most milliseconds; cut longer fractions before parsing.
  static const QRegularExpression frac(R"((\.\d{3})\d+)");
  QString t = text;
  t.replace(frac, "\\1");
  return QDateTime::fromString(t, Qt::ISODateWithMs).toUTC();
}

}  // namespace devdata
