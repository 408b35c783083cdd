#pragma once
// A text field follows the direction of the text typed into it (its first strong letter),
// and the interface's direction while it is empty or has no letter with a direction.
class QLineEdit;
class QPlainTextEdit;
class QString;

#include <Qt>
#include <optional>

namespace ui {

void followTextDirection(QLineEdit* field);
void followTextDirection(QPlainTextEdit* field);

// The direction of the first letter that has one, or none.
std::optional<Qt::LayoutDirection> textDirection(const QString& text);

}  // namespace ui
