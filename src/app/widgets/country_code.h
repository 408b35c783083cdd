#pragma once
// A country code in capitals, muted, one line.
#include "app/widgets/styled_text.h"

namespace widgets {

class CountryCode : public StyledText {
 public:
  explicit CountryCode(const QString& code, QWidget* parent = nullptr);
};

}  // namespace widgets
