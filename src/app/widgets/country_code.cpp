/*
 * Shows the given code as one line of small, bold, muted text, upper-cased once at construction
 * and coloured at each build.
 */
#include "app/widgets/country_code.h"

namespace widgets {

CountryCode::CountryCode(const QString& code, QWidget* parent) : StyledText(parent) {
  setOptions({.maxLines = 1});
  setBuild([text = code.toUpper()](const core::Ql& ql) {
    ui::TextStyle s;
    s.pixelSize = 12.5;
    s.weight = 700;
    s.letterSpacing = 0.4;
    s.lineHeight = 1.3;
    s.color = ql.muted;
    return QList<Span>{{text, s}};
  });
}

}  // namespace widgets
