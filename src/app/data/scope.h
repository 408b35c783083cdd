#pragma once
// The reader's audience filter and ranking window, and the shapes of values that go into
// backend filters.
#include <QString>
#include <optional>

namespace data {

enum class Scope { all, home, world };
enum class RankPeriod { live, week, month, year };

QString scopeName(Scope s);
std::optional<Scope> scopeFromName(const QString& name);
QString rankPeriodName(RankPeriod p);
std::optional<RankPeriod> rankPeriodFromName(const QString& name);

bool isCategoryKey(const QString& key);  // one of the 14 event categories
bool isEventId(const QString& id);       // 8-4-4-4-12 hexadecimal digits
bool isCountryCode(const QString& cc);   // two letters A-Z

}  // namespace data
