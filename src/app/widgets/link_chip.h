#pragma once
// A text link that pushes a route on top of the current page.
#include "app/widgets/text_link.h"

namespace widgets {

class LinkChip : public TextLink {
 public:
  LinkChip(const QString& label, const QString& route, QWidget* parent = nullptr);
};

}  // namespace widgets
