#pragma once
// The cause-and-effect data of one event, read leniently: unlike the event rows, a value of
// the wrong JSON type gives the field's default and never an error. Also the Korea-time
// day helpers and the indicator texts every causal view shares.
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "app/data/causal_api.h"
#include "app/data/instant.h"

namespace data {

// Lenient readers (exposed for the graph builder and the tests).
QString czText(const Json* value);  // "" for none or null; numbers and flags printed
QString czText(const Json& value, std::string_view key);
double czNumber(const Json* value);  // a number, or a text that parses to one; else 0
// The integer part of a number, saturated to int; 0 for anything else (NaN included).
int czInt(const Json* value);
const Json* czField(const Json& object, std::string_view key);  // none unless an object has it

struct CzEvidence {
  QString url, title, publisher, on, quote;
  static CzEvidence fromJson(const Json& j);
};

struct CzLinked {
  QString id, title;
};

struct CzIndicator {
  QString code, name, unit, fromT, toT, href, source;
  double fromV = 0, toV = 0, diff = 0;
  // None unless `j` is an object with a code and a name.
  static std::optional<CzIndicator> fromJson(const Json* j);
};

struct CzLink {
  QString key, label, body, kind, on;
  int strength = 1;  // "강" 3, "중" 2, anything else 1
  std::optional<QString> anchorOn;
  std::optional<CzLinked> linked;
  std::optional<CzIndicator> indicator;
  std::vector<CzEvidence> evidence;
  static CzLink fromJson(const Json& j);  // j is an object
};

struct CzView {
  QString text;
  std::vector<CzEvidence> evidence;
};

std::vector<CzLink> czLinks(const Json* value);
std::vector<CzEvidence> czEvidence(const Json* value);
int czStrengthOf(const Json* value);

struct Causal {
  std::optional<Instant> generatedAt;
  std::vector<CzLink> causes, effects;
  std::vector<CzView> views;
  // None when `j` is not a JSON object.
  static std::optional<Causal> fromJson(const Json& j);
};

enum class CzPeriod { day, week, month };
enum class CzFilter { all, politics, economy, society, international };
enum class CzSide { cause, mid, effect };
int periodDays(CzPeriod p);      // 1, 7, 30
QString toString(CzPeriod p);    // "CzPeriod.week"
QString toString(CzFilter f);    // "CzFilter.all"
QString toString(CzSide s);      // "CzSide.mid"
QString filterName(CzFilter f);  // "politics", ...

// The analysis of one event, or none (no object, fewer than two causes, any failure).
extern const state::Family<QString, state::FutureProvider<std::optional<Causal>>>
    eventCausalProvider;

// Korea-time days (UTC+9, yyyy-mm-dd), from the app clock.
QString kstDaysAgo(qint64 n, Instant now);
QString periodFrom(qint64 days, Instant now);
QString dotDay(QString text);  // "-" to "."
// An ISO-8601 date-time as the causal data sends it; without a zone it is local time.
std::optional<Instant> parseCausalTime(QStringView text);
// MM.DD in Korea time of an ISO-8601 text; none for anything else.
std::optional<QString> kstDay(const Json* value);
std::optional<QString> kstDateText(const Json* value);  // yyyy-mm-dd in Korea time

struct FactTexts {
  QString diffText, fromText, toText;
};
// The indicator's move written in the English number pattern, whatever the interface language.
FactTexts factText(const CzIndicator& indicator);

}  // namespace data
