#pragma once
// Hotkey texts such as "Alt+Shift+G": reading them and the label the user sees. On Linux the
// Command modifier is Ctrl (in the key grab and in the label) and Option is labelled Alt.
#include <QString>
#include <optional>

namespace core {

struct HotKey {
  bool alt = false, ctrl = false, meta = false, shift = false;
  QString key;  // one of A-Z, 0-9
  bool operator==(const HotKey&) const = default;
};

// The longest hotkey text read; the record may hold anything.
inline constexpr qsizetype kMaxHotkeyText = 64;

// Modifiers joined by "+" before one letter or digit, at least one of them Ctrl, Alt or
// Super (a grab of Shift+A alone would take every capital A); none for anything else.
std::optional<HotKey> parseHotkey(const QString& text);
// "Ctrl + Alt + Shift + G"; a text that does not parse is shown as it is, cut to
// kMaxHotkeyText.
QString hotkeyText(const QString& text);

// The fixed quick-open hotkey (Command + Shift + G, Command being Ctrl here) as it is shown.
inline const QString kFixedHotkeyLabel = QStringLiteral("Ctrl + Shift + G");

}  // namespace core
