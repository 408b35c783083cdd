#pragma once
// The one-line course of the event and, from a week on, its records-per-period chart.
#include <QWidget>

#include "app/data/flow.h"

namespace widgets {
class StyledText;
}

namespace eventpage {

class Bars;

class GlanceTimeline : public QWidget {
 public:
  GlanceTimeline(const data::EventFlow& flow, bool concluded, QWidget* parent = nullptr);
  widgets::StyledText* line() const { return line_; }
  Bars* bars() const { return bars_; }  // null without a chart

 private:
  widgets::StyledText* line_;
  Bars* bars_ = nullptr;
};

}  // namespace eventpage
