#include "app/widgets/text_link.h"

namespace widgets {

TextLink::TextLink(QString label, std::function<void()> onTap, const TextLinkStyle& st,
                   QWidget* parent)
    : StyledText(parent) {
  setPadding(QMarginsF(0, 6, 0, 6));
  setOptions({.maxLines = 1});
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setAccessibleRole(QAccessible::Link);
  setOnTap(std::move(onTap));
  setBuild([label = std::move(label), st](const core::Ql& ql) {
    ui::TextStyle s;
    s.pixelSize = st.size;
    s.weight = st.bold ? 800 : 500;
    s.lineHeight = 1.3;
    s.color = st.color.value_or(ql.ink);
    QList<Span> spans{{label, s.withUnderline()}};
    if (!st.icon.isEmpty()) spans.append({st.icon, s.withSize(st.size + 2)});
    return spans;
  });
}

}  // namespace widgets
