/*
 * Carries a direction from a field's text to its widget, and for a multi-line box on to its
 * document. follow() runs once at setup and again on each text change; it sets the direction the
 * text decides, or hands the field back to its parent's when the text decides none. The document
 * is kept in step by an event filter that reacts to the widget's direction changes.
 */
#include "platform/ui/text_direction.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

namespace ui {
namespace {

void follow(QWidget* field, const QString& text) {
  if (const std::optional<Qt::LayoutDirection> d = textDirection(text)) {
    if (field->layoutDirection() != *d) field->setLayoutDirection(*d);
    return;
  }
  // Qt sets this attribute when a direction is set on the widget itself; without it the field
  // already inherits.
  if (!field->testAttribute(Qt::WA_SetLayoutDirection)) return;
  // Back to the interface's direction, and following it again.
  QWidget* parent = field->parentWidget();
  field->setLayoutDirection(parent ? parent->layoutDirection()
                                   : QGuiApplication::layoutDirection());
  // Must come after setLayoutDirection(), which sets the attribute again; in the other order the
  // field would stay pinned.
  field->setAttribute(Qt::WA_SetLayoutDirection, false);
}

}  // namespace

std::optional<Qt::LayoutDirection> textDirection(const QString& text) {
  // UCS-4 keeps letters beyond the 16-bit range whole instead of as two surrogates. Digits and
  // spaces are passed over: "12 abc" is decided by the "a".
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

namespace {

// A plain text box lays its text out in its document's direction, not the widget's: the
// document follows the widget.
class DocumentDirection final : public QObject {
 public:
  explicit DocumentDirection(QPlainTextEdit* field) : QObject(field), field_(field) {
    field->installEventFilter(this);
    apply();
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::LayoutDirectionChange) apply();
    return false;
  }

 private:
  void apply() {
    QTextDocument* doc = field_->document();
    // The alignment below is absolute because Qt would otherwise mirror left and right in
    // right-to-left text.
    const Qt::LayoutDirection d = field_->layoutDirection();
    // Its start edge, which the box's own option leaves on the left.
    const Qt::Alignment align =
        (d == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    QTextOption option = doc->defaultTextOption();
    if (option.textDirection() == d && option.alignment() == align) return;
    option.setTextDirection(d);
    option.setAlignment(align);
    doc->setDefaultTextOption(option);
  }
  QPlainTextEdit* field_;
};

}  // namespace

void followTextDirection(QPlainTextEdit* field) {
  QObject::connect(field, &QPlainTextEdit::textChanged, field,
                   [field] { follow(field, field->toPlainText()); });
  follow(field, field->toPlainText());
  // Made after the first follow(), whose direction its constructor applies at once; the field owns
  // it as its parent.
  new DocumentDirection(field);
}

}  // namespace ui
