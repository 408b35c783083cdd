/*
 * Turns the JSON of one event's analysis into plain structs, tolerating odd values, and makes the
 * day strings and figure texts shown with them. Causal::fromJson is the way in: it goes through
 * czLinks and czEvidence to the per-item readers, which lean on the templates in czread.
 * eventCausalProvider makes the remote call, feeds the reply to that path and turns failure into
 * none. The day helpers take the current instant as an argument, so one caller can use the same
 * moment throughout.
 */
#include "app/data/causal.h"

#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/data/causal_read.h"
#include "app/data/clock.h"
#include "app/data/local_time.h"

namespace data {

const Json* czField(const Json& object, std::string_view key) { return czread::field(object, key); }

QString czText(const Json* v) { return czread::text(v); }

QString czText(const Json& value, std::string_view key) { return czText(czField(value, key)); }

double czNumber(const Json* v) { return czread::number(v); }

// Unlike czNumber, a text such as "12" gives 0 here; 2.9 gives 2 and -2.9 gives -2.
int czInt(const Json* v) { return czread::integer(v); }

CzEvidence CzEvidence::fromJson(const Json& j) { return czread::evidence(j); }

std::optional<CzIndicator> CzIndicator::fromJson(const Json* j) { return czread::indicator(j); }

int czStrengthOf(const Json* v) { return czread::strength(v); }

CzLink CzLink::fromJson(const Json& j) {
  CzLink l;
  l.key = czText(j, "key");
  l.label = czText(j, "label");
  l.body = czText(j, "body");
  l.kind = czText(j, "kind");
  l.on = czText(j, "on");
  l.strength = czStrengthOf(czField(j, "strength"));
  if (const Json* a = czField(j, "anchor_on"); a && a->is_string() && !a->empty()) {
    const auto& s = a->get_ref<const std::string&>();
    // For a JSON string empty() is false whatever its length, so this check is what keeps "" from
    // becoming an anchor.
    if (!s.empty()) l.anchorOn = QString::fromStdString(s);
  }
  if (const Json* k = czField(j, "linked"); k && k->is_object()) {
    const QString id = czText(*k, "id");
    // The id decides: a linked event without one is dropped, while a missing title just stays
    // empty.
    if (!id.isEmpty()) l.linked = CzLinked{id, czText(*k, "title")};
  }
  l.indicator = CzIndicator::fromJson(czField(j, "indicator"));
  l.evidence = czEvidence(czField(j, "evidence"));
  return l;
}

std::vector<CzLink> czLinks(const Json* v) {
  std::vector<CzLink> out;
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v) {
    // The key is tested in its printed form, so a numeric key 7 passes as "7", while a missing,
    // null or empty one drops the link.
    if (e.is_object() && !czText(e, "key").isEmpty()) out.push_back(CzLink::fromJson(e));
  }
  return out;
}

std::vector<CzEvidence> czEvidence(const Json* v) {
  std::vector<CzEvidence> out;
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v) {
    if (e.is_object()) out.push_back(CzEvidence::fromJson(e));
  }
  return out;
}

std::optional<Causal> Causal::fromJson(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  Causal c;
  if (const Json* g = czField(j, "generated_at"); g && g->is_string())
    c.generatedAt = parseCausalTime(QString::fromStdString(g->get_ref<const std::string&>()));
  c.causes = czLinks(czField(j, "causes"));
  c.effects = czLinks(czField(j, "effects"));
  if (const Json* views = czField(j, "views"); views && views->is_array()) {
    for (const Json& v : *views) {
      if (!v.is_object()) continue;
      const QString text = czText(v, "text");
      // A view without text is dropped together with its evidence.
      if (!text.isEmpty()) c.views.push_back({text, czEvidence(czField(v, "evidence"))});
    }
  }
  return c;
}

int periodDays(CzPeriod p) {
  switch (p) {
    case CzPeriod::day:
      return 1;
    case CzPeriod::week:
      return 7;
    case CzPeriod::month:
      return 30;
  }
  return 7;
}

QString toString(CzPeriod p) {
  // Indexed by the enumerator's value: keep the order of CzPeriod and add a name with each new
  // enumerator, or the lookup reads past the array.
  static const char* names[] = {"day", "week", "month"};
  return QStringLiteral("CzPeriod.") + QLatin1String(names[int(p)]);
}

QString filterName(CzFilter f) {
  static const char* names[] = {"all", "politics", "economy", "society", "international"};
  return QLatin1String(names[int(f)]);
}

QString toString(CzFilter f) { return QStringLiteral("CzFilter.") + filterName(f); }

QString toString(CzSide s) {
  static const char* names[] = {"cause", "mid", "effect"};
  return QStringLiteral("CzSide.") + QLatin1String(names[int(s)]);
}

const state::Family<QString, state::FutureProvider<std::optional<Causal>>> eventCausalProvider =
    state::futureFamily<QString, std::optional<Causal>>([](state::Ref& ref, const QString& id)
                                                            -> QCoro::Task<std::optional<Causal>> {
      const CausalApi api = ref.read(causalApiProvider);
      const Json params{{"p_event", id.toStdString()}};
      const QString name = QString::fromLatin1("event_causal");
      try {
        const Json reply = co_await api.rpc(name, params);
        std::optional<Causal> c = Causal::fromJson(reply);
        // Counted after czLinks has dropped entries without a key: three causes sent, two of them
        // keyless, leave one and so give none.
        if (!c || c->causes.size() < 2) co_return std::nullopt;
        co_return c;
      } catch (...) {
        co_return std::nullopt;
      }
    }).autoDispose();

QString kstDaysAgo(qint64 n, Instant now) {
  // Beyond a few thousand years the calendar says nothing useful; keep the sum defined.
  constexpr qint64 kLimit = 3'000'000;
  // The clamp also keeps -n below defined, since the lowest qint64 has no positive counterpart.
  n = std::clamp(n, -kLimit, kLimit);
  return kstDate(now).addDays(-n).toString(QStringLiteral("yyyy-MM-dd"));
}

QString periodFrom(qint64 days, Instant now) {
  // The span includes today: 7 days on the 10th start on the 4th. A span of 1 or less starts
  // yesterday instead.
  return days > 1 ? kstDaysAgo(days - 1, now) : kstDaysAgo(1, now);
}

QString dotDay(QString text) { return text.replace(QLatin1Char('-'), QLatin1Char('.')); }

std::optional<Instant> parseCausalTime(QStringView text) {
  const std::optional<Instant> asUtc = Instant::parseIso(text);
  if (!asUtc) return std::nullopt;
  // After the date part a "+" or "-" can only start an offset.
  const QStringView tail = text.size() > 10 ? text.mid(10) : QStringView();
  const bool zoned = tail.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive) ||
                     tail.contains(QLatin1Char('+')) || tail.contains(QLatin1Char('-'));
  if (zoned) return asUtc;
  // No zone: the wall time is the device's local time.
  const QDateTime wall = asUtc->toDateTime();
  const QDateTime local(wall.date(), wall.time(), intl::localZone());
  // When the zone yields no valid time, the reading as UTC stands in.
  if (!local.isValid()) return asUtc;
  // QDateTime holds whole milliseconds, so the microseconds below that are added back. The double
  // remainder keeps them in 0..999 before 1970 too: -1 gives 999.
  const qint64 subMilli = ((asUtc->micros() % 1000) + 1000) % 1000;
  return Instant::fromMicros(local.toMSecsSinceEpoch() * 1000 + subMilli);
}

std::optional<QString> kstDay(const Json* v) {
  const auto d = czread::kstDayOf(v);
  if (!d) return std::nullopt;
  return d->toString(QStringLiteral("MM.dd"));
}

std::optional<QString> kstDateText(const Json* v) {
  const auto d = czread::kstDayOf(v);
  if (!d) return std::nullopt;
  return d->toString(QStringLiteral("yyyy-MM-dd"));
}

FactTexts factText(const CzIndicator& i) {
  int digits = 2;
  // The unit is tested before the codes, so a won figure gets one decimal whatever its code.
  if (i.unit == QStringLiteral("원"))
    digits = 1;
  else if (i.code == QLatin1String("ktb10"))
    digits = 3;
  else if (i.code == QLatin1String("cpi"))
    digits = 1;
  // Never the interface locale: the figures read the same in every language.
  static const QLocale english(QLocale::English);
  const auto num = [&](double v) { return english.toString(v, 'f', digits); };
  // The sign comes from diff and the number from its absolute value, so a minus is not written
  // twice. With two digits and unit "%", -0.25 gives "-0.25%p", while a fromV of 3.5 gives
  // "3.50%".
  const QString sign = i.diff > 0 ? QStringLiteral("+") : i.diff < 0 ? QStringLiteral("-") : "";
  const QString diffUnit = i.unit == QLatin1String("%") ? QStringLiteral("%p") : i.unit;
  return {sign + num(std::abs(i.diff)) + diffUnit, num(i.fromV) + i.unit, num(i.toV) + i.unit};
}

}  // namespace data
