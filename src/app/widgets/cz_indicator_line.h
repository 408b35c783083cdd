#pragma once
// The economic-indicator line of a link card: name, the two dated values and the change,
// written left to right in every language, with its source and trend link below.
#include <QWidget>

#include "app/data/causal.h"

namespace widgets {

class StyledText;
class CzLinkText;

class CzIndicatorLine : public QWidget {
 public:
  explicit CzIndicatorLine(data::CzIndicator indicator, QWidget* parent = nullptr);
  QString lineText() const;
  StyledText* line() const { return line_; }
  CzLinkText* trendLink() const { return link_; }  // none without href
  StyledText* source() const { return source_; }   // none without source

 private:
  data::CzIndicator indicator_;
  StyledText* line_ = nullptr;
  StyledText* source_ = nullptr;
  CzLinkText* link_ = nullptr;
};

}  // namespace widgets
