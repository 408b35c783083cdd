/*
 * Builds small widgets for the list screens, each returned without a parent, so the caller must
 * put it into a layout or otherwise own it.
 */
#include "app/features/lists/list_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/features/lists/lists_style.h"
#include "app/l10n/l.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"

namespace lists {
using namespace metrics;

QWidget* listHeading(const QString& title) {
  auto* t = new widgets::StyledText;
  t->setObjectName(QStringLiteral("list-title"));
  ui::setAccessibleRole(t, QAccessible::Heading);
  t->setBuild([title](const core::Ql& ql) {
    return QList<widgets::Span>{{title, core::headStyle(kTitleSize).withColor(ql.ink)}};
  });
  return t;
}

QWidget* noEventsNote() {
  auto* t = new widgets::StyledText;
  t->setObjectName(QStringLiteral("list-no-events"));
  t->setPadding(QMarginsF(kEmptyNotePaddingX, kEmptyNotePaddingTop, kEmptyNotePaddingX, 0));
  t->setOptions({.align = Qt::AlignHCenter});
  // The text is fetched once, when the note is made; only the colour comes from the argument.
  t->setBuild([text = l10n::L::of().noEvents()](const core::Ql& ql) {
    // The scheme's on-surface-variant colour.
    return QList<widgets::Span>{
        {text, ui::TextStyle{.pixelSize = kEmptyNoteSize, .color = ql.muted}}};
  });
  return t;
}

QWidget* boxWithSpace(QWidget* card) {
  auto* box = new QWidget;
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, kCardGap);
  // Adding the card makes the box its parent, which EventListScreen relies on to find the box
  // through parentWidget().
  l->addWidget(card);
  return box;
}

QWidget* centred(QWidget* child) {
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, kCentredPaddingY, 0, kCentredPaddingY);
  // Equal stretches on both sides share the spare width and keep the child in the middle.
  l->addStretch();
  l->addWidget(child);
  l->addStretch();
  return row;
}

}  // namespace lists
