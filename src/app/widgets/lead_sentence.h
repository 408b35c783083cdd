#pragma once
// A bold lead word, two blanks, then the sentence in body colour.
#include "app/widgets/styled_text.h"

namespace widgets {

class LeadSentence : public StyledText {
 public:
  LeadSentence(QString lead, QString sentence, int maxLines = 2, qreal fontSize = 14,
               QWidget* parent = nullptr);
};

}  // namespace widgets
