#include "platform/ui/text_style.h"

#include <QFontMetricsF>

namespace ui {

QFont TextStyle::font() const {
  QFont f;
  if (!family.isEmpty()) f.setFamilies({family});
  f.setPointSizeF(pointsForPixels(pixelSize));
  f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  f.setUnderline(underline);
  f.setItalic(italic);
  // Kerning stays on; hinting off keeps fractional sizes and spacing as designed.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

qreal TextStyle::lineAdvance() const {
  if (lineHeight > 0) return pixelSize * lineHeight;
  return QFontMetricsF(font()).lineSpacing();
}

}  // namespace ui
