/*
 * Reads a hotkey text into modifier flags plus one key, and builds the label from that result.
 * hotkeyText goes through parseHotkey, so spelling, case and modifier order in the text do not
 * show: "shift+cmd+g" is labelled "Ctrl + Shift + G".
 */
#include "app/core/hotkey_text.h"

#include <QStringList>

namespace core {

std::optional<HotKey> parseHotkey(const QString& text) {
  if (text.size() > kMaxHotkeyText) return std::nullopt;
  // Empty parts are kept by the split, so "Ctrl++G" yields an empty modifier name, which matches
  // no branch below and is refused.
  const QStringList parts = text.split(QLatin1Char('+'));
  if (parts.size() < 2) return std::nullopt;
  HotKey hotkey;
  const QString key = parts.back().trimmed().toUpper();
  if (key.size() != 1) return std::nullopt;
  const QChar c = key.front();
  if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return std::nullopt;
  hotkey.key = key;
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const QString name = parts.at(i).trimmed().toLower();
    if (name == u"alt" || name == u"option" || name == u"opt") {
      hotkey.alt = true;
    } else if (name == u"shift") {
      hotkey.shift = true;
    } else if (name == u"ctrl" || name == u"control") {
      hotkey.ctrl = true;
    } else if (name == u"cmd" || name == u"command" || name == u"meta" || name == u"win") {
      hotkey.meta = true;
    } else {
      return std::nullopt;
    }
  }
  if (!hotkey.alt && !hotkey.ctrl && !hotkey.meta) return std::nullopt;
  return hotkey;
}

QString hotkeyText(const QString& text) {
  const std::optional<HotKey> hotkey = parseHotkey(text);
  if (!hotkey) {
    // 63 characters plus the ellipsis make exactly 64, the longest text shown.
    return text.size() > kMaxHotkeyText ? text.left(kMaxHotkeyText - 1) + QChar(0x2026) : text;
  }
  QStringList names;
  // Command is grabbed as Ctrl here, so both read "Ctrl", once.
  if (hotkey->ctrl || hotkey->meta) names << QStringLiteral("Ctrl");
  if (hotkey->alt) names << QStringLiteral("Alt");
  if (hotkey->shift) names << QStringLiteral("Shift");
  names << hotkey->key;
  return names.join(QStringLiteral(" + "));
}

}  // namespace core
