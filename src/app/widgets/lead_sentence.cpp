/*
 * Builds one two-span text, in which the lead differs from the sentence only in colour and weight.
 */
#include "app/widgets/lead_sentence.h"

namespace widgets {

LeadSentence::LeadSentence(QString lead, QString sentence, int maxLines, qreal fontSize,
                           QWidget* parent)
    : StyledText(parent) {
  setOptions({.maxLines = maxLines});
  // Captures copies, so the builder does not depend on the constructor's parameters.
  setBuild([=](const core::Ql& ql) {
    ui::TextStyle base;
    base.pixelSize = fontSize;
    base.letterSpacing = -0.1;
    base.lineHeight = 1.6;
    base.color = ql.body;
    return QList<Span>{{lead + QStringLiteral("  "), base.withColor(ql.ink).withWeight(800)},
                       {sentence, base}};
  });
}

}  // namespace widgets
