#pragma once
// The note shown where a list is empty: centred body text.
#include "app/widgets/styled_text.h"

namespace widgets {

class EmptyNote : public StyledText {
 public:
  explicit EmptyNote(const QString& text, QWidget* parent = nullptr);
};

}  // namespace widgets
