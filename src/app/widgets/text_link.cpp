/*
 * A StyledText set up once in its constructor: the style is captured by value, and the build
 * function makes the spans from it and the tokens.
 */
#include "app/widgets/text_link.h"

#include "platform/ui/accessibility.h"

namespace widgets {

TextLink::TextLink(QString label, std::function<void()> onTap, const TextLinkStyle& st,
                   QWidget* parent)
    : StyledText(parent) {
  setPadding(st.padding);
  setOptions({.maxLines = 1});
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  ui::setAccessibleRole(this, QAccessible::Link);
  setOnTap(std::move(onTap));
  setBuild([label = std::move(label), st](const core::Ql& ql) {
    ui::TextStyle s;
    s.pixelSize = st.size;
    s.weight = st.bold ? st.boldWeight : st.weight;
    s.lineHeight = st.lineHeight;
    s.color = st.color.value_or(ql.ink);
    QList<Span> spans{{label, s.withUnderline()}};
    // The glyph is a span of its own, by default 14.5 + 2 = 16.5 pixels.
    if (!st.icon.isEmpty()) spans.append({st.icon, s.withSize(st.size + st.iconGrowth)});
    return spans;
  });
}

}  // namespace widgets
