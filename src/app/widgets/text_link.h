#pragma once
// An underlined one-line link, as wide as its text, optionally followed by a glyph.
#include <QMarginsF>
#include <functional>
#include <optional>

#include "app/widgets/styled_text.h"

namespace widgets {

struct TextLinkStyle {
  qreal size = 14.5;
  bool bold = false;
  std::optional<QColor> color;  // none: Ql.ink
  QString icon;                 // a glyph after the label (e.g. "↗"); empty: none
  QMarginsF padding{0, 6, 0, 6};
  int weight = 500;
  int boldWeight = 800;
  qreal lineHeight = 1.3;
  qreal iconGrowth = 2;  // the glyph is this much larger than the label
};

class TextLink : public StyledText {
 public:
  TextLink(QString label, std::function<void()> onTap, const TextLinkStyle& style = {},
           QWidget* parent = nullptr);
};

}  // namespace widgets
