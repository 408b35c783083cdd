#pragma once
// Small readers shared by the sample procedures: parameters, ids, the audience scope and
// the usual ordering of event rows.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace devdata {

using Json = nlohmann::ordered_json;

// A text parameter; nullopt when missing or null. Throws a 400 RpcError on another type.
std::optional<QString> textParam(const Json& params, const char* key);
// A row limit (a JSON number or, for GET calls, its text), clamped to 0..max.
int limitParam(const Json& params, const char* key, int fallback, int max = 500);

bool isUuid(const QString& text);
// The event id parameter in the id's shape, or a 400 RpcError like the database gives.
QString requireUuid(const Json& params, const char* key);

QString str(const Json& row, const char* key);  // "" when missing or not text
bool hasText(const Json& row, const char* listKey, const QString& value);

// The events of `events` that the scope lets through: "home" = countries contain the
// country, "world" = they don't, "all" or none = every event.
std::vector<const Json*> scoped(const Json& events, const std::optional<QString>& scope,
                                const std::optional<QString>& country);
// Newest `last_update_at` first, then id ascending.
void sortByUpdate(std::vector<const Json*>& rows);
Json rowsOf(const std::vector<const Json*>& rows, int limit);

const Json* findById(const Json& table, const QString& id);

}  // namespace devdata
