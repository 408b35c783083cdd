#pragma once
// The economic-indicator line of a link in the map's detail: name, the two dated values and
// the change, written left to right in every language, with its source and trend link below.
#include <QWidget>

#include "app/data/causal.h"

namespace widgets {
class StyledText;
class CzLinkText;
}  // namespace widgets

namespace causalmap {

class CzIndicatorLine : public QWidget {
 public:
  explicit CzIndicatorLine(data::CzIndicator indicator, QWidget* parent = nullptr);
  QString lineText() const;
  widgets::StyledText* line() const { return line_; }
  widgets::CzLinkText* trendLink() const { return link_; }  // none without href
  widgets::StyledText* source() const { return source_; }   // none without source

 private:
  data::CzIndicator indicator_;
  widgets::StyledText* line_ = nullptr;
  widgets::StyledText* source_ = nullptr;
  widgets::CzLinkText* link_ = nullptr;
};

}  // namespace causalmap
