#pragma once
// The heading of a group of settings rows.
#include "app/widgets/styled_text.h"

namespace widgets {

class SectionLabel : public StyledText {
 public:
  explicit SectionLabel(const QString& text, QWidget* parent = nullptr);
};

}  // namespace widgets
