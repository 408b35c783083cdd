#pragma once
// One dated record of the timeline: mark, date and confidence, title, description and its
// sources. A fresh record of a non-quiet event is highlighted.
#include "app/data/models.h"
#include "app/widgets/themed.h"

namespace widgets {
class StyledText;
class TextLink;
}  // namespace widgets

namespace eventpage {

struct EntryRowArgs {
  data::TimelineEntry record;
  QString locale;  // the catalog's locale name, for the date
  bool fresh = false;
  bool quiet = false;
  bool major = false;
  bool last = false;
};

class EntryRow : public widgets::Themed<QWidget> {
 public:
  explicit EntryRow(EntryRowArgs args, QWidget* parent = nullptr);

  // A record that becomes new (or stops being new) since the reference time, in place.
  void setFresh(bool fresh);
  const data::TimelineEntry& record() const { return args_.record; }

  bool highlighted() const { return args_.fresh && !args_.quiet; }
  bool hasHairline() const { return !highlighted() && !args_.last; }
  widgets::StyledText* meta() const { return meta_; }
  widgets::StyledText* title() const { return title_; }
  QList<widgets::TextLink*> sourceLinks() const { return links_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void showFresh();

  EntryRowArgs args_;
  widgets::StyledText* meta_;
  widgets::StyledText* title_;
  QList<widgets::TextLink*> links_;
};

}  // namespace eventpage
