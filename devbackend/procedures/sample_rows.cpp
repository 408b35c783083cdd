/*
 * Reads call parameters and picks, orders and copies rows of the in-memory tables. Parameter
 * readers throw an RpcError for unusable input, whereas the row readers treat a missing or
 * mistyped field as empty or no match. A list is typically built by scoped, ordered by
 * sortByUpdate and copied out by rowsOf. Until that last step the rows are pointers into the
 * table, which must stay unchanged meanwhile.
 */
#include "procedures/sample_rows.h"

#include <QRegularExpression>
#include <algorithm>

#include "fake_backend.h"

namespace devdata {

namespace {
fakebackend::RpcError badParam(const char* key, const QString& why) {
  return fakebackend::RpcError{400, "22023", QString("invalid parameter %1").arg(key), why, {}};
}
}  // namespace

std::optional<QString> textParam(const Json& params, const char* key) {
  if (!params.is_object()) return std::nullopt;
  const auto it = params.find(key);
  // An explicit null counts as not given, so it doesn't raise the wrong-type error.
  if (it == params.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw badParam(key, "expected text");
  return QString::fromStdString(it->get<std::string>());
}

int limitParam(const Json& params, const char* key, int fallback, int max) {
  if (!params.is_object()) return fallback;
  const auto it = params.find(key);
  if (it == params.end() || it->is_null()) return fallback;
  qint64 n = 0;
  if (it->is_number()) {
    // A fraction is cut off, so 12.9 becomes 12.
    n = qint64(it->get<double>());
  } else if (it->is_string()) {
    bool ok = false;
    n = QString::fromStdString(it->get<std::string>()).toLongLong(&ok);
    if (!ok) throw badParam(key, "expected a number");
  } else {
    throw badParam(key, "expected a number");
  }
  // With max 500, -5 gives 0 and 9999 gives 500; out-of-range limits are no error.
  return int(std::clamp<qint64>(n, 0, max));
}

bool isUuid(const QString& text) {
  static const QRegularExpression re(
      "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$",
      QRegularExpression::CaseInsensitiveOption);
  return re.match(text).hasMatch();
}

QString requireUuid(const Json& params, const char* key) {
  // A missing id turns into empty text, which fails the shape check and gets the same error as a
  // malformed one.
  const QString id = textParam(params, key).value_or(QString());
  if (!isUuid(id)) {
    throw fakebackend::RpcError{
        400, "22P02", "invalid input syntax for type uuid: \"" + id + "\"", {}, {}};
  }
  return id.toLower();
}

QString str(const Json& row, const char* key) {
  const auto it = row.find(key);
  return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                            : QString();
}

bool hasText(const Json& row, const char* listKey, const QString& value) {
  const auto it = row.find(listKey);
  if (it == row.end() || !it->is_array()) return false;
  const std::string v = value.toStdString();
  // List items that aren't strings compare unequal to the text and don't throw.
  return std::any_of(it->begin(), it->end(), [&](const Json& x) { return x == v; });
}

std::vector<const Json*> scoped(const Json& events, const std::optional<QString>& scope,
                                const std::optional<QString>& country) {
  std::vector<const Json*> out;
  if (!events.is_array()) return out;
  const QString cc = country.value_or(QString()).toUpper();
  for (const Json& e : events) {
    // The two tests are opposites, so an event without a country list is left out of "home" and
    // kept in "world". A missing scope equals neither word, and every event passes.
    if (scope == "home" && !hasText(e, "countries", cc)) continue;
    if (scope == "world" && hasText(e, "countries", cc)) continue;
    out.push_back(&e);
  }
  return out;
}

void sortByUpdate(std::vector<const Json*>& rows) {
  // Every stored timestamp has the same UTC form, so text order is time order.
  std::stable_sort(rows.begin(), rows.end(), [](const Json* a, const Json* b) {
    const QString ua = str(*a, "last_update_at"), ub = str(*b, "last_update_at");
    if (ua != ub) return ua > ub;
    return str(*a, "id") < str(*b, "id");
  });
}

Json rowsOf(const std::vector<const Json*>& rows, int limit) {
  Json out = Json::array();
  for (const Json* r : rows) {
    // Checking before the copy makes a limit of 0 return an empty array, not null.
    if (int(out.size()) >= limit) break;
    out.push_back(*r);
  }
  return out;
}

// Compares ids exactly, so callers should pass the case stored in the table. The result is the
// first match, points into the table and is null when there is none.
const Json* findById(const Json& table, const QString& id) {
  if (!table.is_array()) return nullptr;
  const std::string key = id.toStdString();
  for (const Json& row : table) {
    const auto it = row.find("id");
    if (it != row.end() && *it == key) return &row;
  }
  return nullptr;
}

}  // namespace devdata
