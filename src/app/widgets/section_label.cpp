/*
 * Lays out one fixed text as a padded heading, announced to assistive technology as such and inked
 * from the current palette.
 */
#include "app/widgets/section_label.h"

#include "platform/ui/accessibility.h"

namespace widgets {

SectionLabel::SectionLabel(const QString& text, QWidget* parent) : StyledText(parent) {
  setPadding(QMarginsF(16, 24, 16, 10));
  ui::setAccessibleRole(this, QAccessible::Heading);
  setBuild([text](const core::Ql& ql) {
    return QList<Span>{{text, core::headStyle(17, {.color = ql.ink})}};
  });
}

}  // namespace widgets
