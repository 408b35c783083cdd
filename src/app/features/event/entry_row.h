#pragma once
// One dated record of the timeline: mark, date and confidence, title, description and its
// sources. A fresh record of a non-quiet event is highlighted. The parts are placed by hand
// from their heights for the row's width (no size hint is asked of them, so a wrapping text
// is laid out at its real width only), and the row keeps its height for the last width.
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
  // Lets the texts' laid-out lines go while the row is far from view; its height stays
  // known, and painting lays them out again.
  void releaseText();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void themeChanged() override;

 private:
  void showFresh();
  int side() const { return highlighted() ? 10 : 0; }
  // Lays the parts out from the top at `width`; moves them when `apply`. Returns the height.
  int arrange(int width, bool apply) const;
  // A part may have changed its height: drop the kept height and tell the list.
  void partsChanged();

  EntryRowArgs args_;
  widgets::StyledText* meta_ = nullptr;
  widgets::StyledText* title_ = nullptr;
  widgets::StyledText* description_ = nullptr;
  QWidget* sources_ = nullptr;
  widgets::StyledText* sourcesLabel_ = nullptr;
  QList<widgets::TextLink*> links_;
  // Heights for the last widths asked: each time the page grows its scroll area asks for
  // its width with and without the scroll bar, and the page's size hint for a third.
  static constexpr int kKept = 4;
  mutable int hfwWidth_[kKept] = {-1, -1, -1, -1};
  mutable int hfwHeight_[kKept] = {};
};

}  // namespace eventpage
