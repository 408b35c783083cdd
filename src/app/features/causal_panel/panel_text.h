#pragma once
// A text of the causal panel whose spans follow the look.
#include "app/widgets/styled_text.h"

namespace causalpanel {

inline widgets::StyledText* styledText(widgets::StyledText::Build build, QWidget* parent,
                                       widgets::TextOptions options = {}) {
  auto* t = new widgets::StyledText(parent);
  t->setOptions(options);
  t->setBuild(std::move(build));
  return t;
}

}  // namespace causalpanel
