/*
 * Turns loosely typed backend rows into cards with plain text in one language, passing over values
 * of the wrong type instead of failing on them.
 */
#include "app/data/whats_new_items.h"

#include <nlohmann/json.hpp>

namespace data {

QString versionOnly(const QString& version) {
  qsizetype cut = version.size();
  // The earlier of the two signs wins, whichever is looked for first: 1.5.0-beta+3 has "+" at 10
  // and "-" at 5, so the cut is 5 and 1.5.0 remains.
  for (QChar c : {QLatin1Char('+'), QLatin1Char('-')}) {
    const qsizetype at = version.indexOf(c);
    if (at >= 0 && at < cut) cut = at;
  }
  return version.left(cut).trimmed();
}

namespace {

std::optional<QString> nonBlank(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  const QString t = json::textValue(v, "text").trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

}  // namespace

// A blank or non-string text counts as absent, so the search moves on. For "ja" and {"en": " ",
// "fr": "Bonjour"}, the named keys give nothing and the last loop returns Bonjour.
QString pickLang(const Json& value, const QString& languageKey) {
  if (!value.is_object()) return {};
  const QString keys[] = {languageKey, languageKey.section(QLatin1Char('_'), 0, 0),
                          QStringLiteral("en"), QStringLiteral("ko")};
  for (const QString& key : keys) {
    auto it = value.find(key.toStdString());
    if (it == value.end()) continue;
    if (auto t = nonBlank(*it)) return *t;
  }
  for (const auto& [key, v] : value.items()) {
    if (auto t = nonBlank(v)) return *t;
  }
  return {};
}

QList<WhatsNewItem> whatsNewFromRows(const Json& rows, const QString& languageKey) {
  QList<WhatsNewItem> out;
  if (!rows.is_array()) return out;
  for (const Json& row : rows) {
    if (!row.is_object()) continue;
    const QString title = pickLang(row.value("title", Json()), languageKey);
    auto image = row.find("image_url");
    // The type test must come before get_ref, which throws on a value that is not a string. A
    // missing body does not drop the card.
    if (title.isEmpty() || image == row.end() || !image->is_string() ||
        image->get_ref<const std::string&>().empty())
      continue;
    out.append({title, pickLang(row.value("body", Json()), languageKey),
                json::textValue(*image, "image_url")});
  }
  return out;
}

}  // namespace data
