#pragma once
// The sample rows carry times relative to the moment the backend starts ("now-90m",
// "today-3d", "today-10y"), so live lists look live on any day. They are turned into real
// timestamps once, after the tables are loaded.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace devdata {

using Json = nlohmann::ordered_json;

// UTC timestamp in the backend's form: 2024-03-07T01:02:03.456000+00:00.
QString instantText(const QDateTime& utc);
// The calendar day of a UTC instant in UTC+9.
QDate kstDay(const QDateTime& utc);

// "now", "now-<N>m|h|d", "today", "today-<N>d|y"; nullopt for any other text.
std::optional<QString> resolveToken(const QString& text, const QDateTime& nowUtc);
// Replaces every token found in any string of `value`, recursively.
void resolveTokens(Json& value, const QDateTime& nowUtc);

// An instant written by `instantText` (or any ISO 8601 date-time); invalid when malformed.
QDateTime parseInstant(const QString& text);

}  // namespace devdata
