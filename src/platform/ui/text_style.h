#pragma once
// A text style as the components describe it: sizes in logical pixels (real numbers), CSS
// weights, letter spacing in pixels and the line height as a factor of the size.
#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace ui {

struct TextStyle {
  QString family = QString();  // empty: the application font's family
  qreal pixelSize = 14;        // logical pixels
  int weight = 400;            // 100 ... 900
  qreal letterSpacing = 0;     // pixels, added after every character
  qreal lineHeight = 0;        // factor of pixelSize; 0: the font's own line spacing
  std::optional<QColor> color = std::nullopt;  // none: inherited (painter or widget)
  bool tabular = false;  // tabular figures; Qt 6.4 cannot ask for them, kept for intent
  bool underline = false;
  bool italic = false;

  // The font for this style; real sizes are kept (points at 96 logical dpi).
  QFont font() const;
  // Line advance in pixels: pixelSize * lineHeight, or the font's line spacing when 0.
  qreal lineAdvance() const;

  TextStyle withColor(const QColor& c) const {
    auto s = *this;
    s.color = c;
    return s;
  }
  TextStyle withWeight(int w) const {
    auto s = *this;
    s.weight = w;
    return s;
  }
  TextStyle withSize(qreal px) const {
    auto s = *this;
    s.pixelSize = px;
    return s;
  }
  TextStyle withHeight(qreal h) const {
    auto s = *this;
    s.lineHeight = h;
    return s;
  }
  TextStyle withSpacing(qreal px) const {
    auto s = *this;
    s.letterSpacing = px;
    return s;
  }
  TextStyle withUnderline(bool u = true) const {
    auto s = *this;
    s.underline = u;
    return s;
  }

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Points for a logical pixel size; Qt fonts take integer pixel sizes only.
inline qreal pointsForPixels(qreal px) { return px * 72.0 / 96.0; }

}  // namespace ui
