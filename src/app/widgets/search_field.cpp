/*
 * Sets up a line edit with a leading icon that is redrawn in the theme's muted colour. The
 * constructor and later palette or style changes both go through updateIcon().
 */
#include "app/widgets/search_field.h"

#include <QAction>
#include <QEvent>
#include <QPixmap>

#include "app/core/theme.h"
#include "app/widgets/icon.h"
#include "platform/router/navigation_keys.h"
#include "platform/ui/text_direction.h"

namespace widgets {
namespace {

QIcon searchIcon(const QColor& colour) {
  return QIcon(iconPixmap(QStringLiteral("search"), QSize(32, 32), {colour}, 1));
}

}  // namespace

SearchField::SearchField(const QString& hint, QWidget* parent) : QLineEdit(parent) {
  setMinimumHeight(44);
  setPlaceholderText(hint);
  router::markPageSearch(this);
  ui::followTextDirection(this);
  updateIcon();
}

// The glyph follows the look (the style sheet repaints the rest).
void SearchField::changeEvent(QEvent* e) {
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) updateIcon();
  QLineEdit::changeEvent(e);
}

void SearchField::updateIcon() {
  const QIcon icon = searchIcon(core::Ql::of(this).muted);
  // The action is created once and then only given a new icon; adding another each time would pile
  // up glyphs in the field.
  if (icon_) {
    icon_->setIcon(icon);
    return;
  }
  icon_ = addAction(icon, QLineEdit::LeadingPosition);
}

}  // namespace widgets
