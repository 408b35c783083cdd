#include "platform/ui/text_direction.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui {
namespace {

void follow(QWidget* field, const QString& text) {
  if (const std::optional<Qt::LayoutDirection> d = textDirection(text)) {
    if (field->layoutDirection() != *d) field->setLayoutDirection(*d);
    return;
  }
  if (!field->testAttribute(Qt::WA_SetLayoutDirection)) return;
  // Back to the interface's direction, and following it again.
  QWidget* parent = field->parentWidget();
  field->setLayoutDirection(parent ? parent->layoutDirection()
                                   : QGuiApplication::layoutDirection());
  field->setAttribute(Qt::WA_SetLayoutDirection, false);
}

}  // namespace

std::optional<Qt::LayoutDirection> textDirection(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    switch (QChar::direction(c)) {
      case QChar::DirL:
        return Qt::LeftToRight;
      case QChar::DirR:
      case QChar::DirAL:
        return Qt::RightToLeft;
      default:
        break;
    }
  }
  return std::nullopt;
}

void followTextDirection(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::textChanged, field,
                   [field](const QString& text) { follow(field, text); });
  follow(field, field->text());
}

void followTextDirection(QPlainTextEdit* field) {
  QObject::connect(field, &QPlainTextEdit::textChanged, field,
                   [field] { follow(field, field->toPlainText()); });
  follow(field, field->toPlainText());
}

}  // namespace ui
