/*
 * Turns a list of facts into styled spans, which the constructor's builder recomputes from the
 * look it is given. The static method needs no widget.
 */
#include "app/widgets/meta_line.h"

namespace widgets {

MetaLine::MetaLine(QStringList parts, std::optional<QString> highlight, int maxLines,
                   bool boldFirst, QWidget* parent)
    : StyledText(parent) {
  setOptions({.maxLines = maxLines});
  setBuild([=](const core::Ql& ql) { return spansFor(ql, parts, highlight, boldFirst); });
}

QList<Span> MetaLine::spansFor(const core::Ql& ql, const QStringList& parts,
                               const std::optional<QString>& highlight, bool boldFirst) {
  const ui::TextStyle meta = core::metaStyle(ql);
  QList<Span> spans;
  if (highlight) spans.append({*highlight, meta.withColor(ql.gold).withWeight(800)});
  bool first = true;
  for (const QString& part : parts) {
    if (part.isEmpty()) continue;
    // A separator goes in only after an earlier span: "A", "", "B" gives "A · B".
    if (!spans.isEmpty()) spans.append({QStringLiteral(" \u00B7 "), meta});
    // A highlight already leads the line, so it cancels the bold first fact.
    const bool bold = first && boldFirst && !highlight;
    spans.append({part, bold ? meta.withColor(ql.ink).withWeight(700) : meta});
    first = false;
  }
  return spans;
}

}  // namespace widgets
