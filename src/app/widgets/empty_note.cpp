/*
 * Sets up a centred, padded text whose colour is read from the theme passed to each build, not
 * stored once.
 */
#include "app/widgets/empty_note.h"

namespace widgets {

EmptyNote::EmptyNote(const QString& text, QWidget* parent) : StyledText(parent) {
  setObjectName(QStringLiteral("empty-note"));
  setPadding(QMarginsF(24, 24, 24, 24));
  setOptions({.align = Qt::AlignHCenter});
  setBuild([text](const core::Ql& ql) {
    ui::TextStyle s;
    s.pixelSize = 14.5;
    s.lineHeight = 1.65;
    s.color = ql.body;
    return QList<Span>{{text, s}};
  });
}

}  // namespace widgets
