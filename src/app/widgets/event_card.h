#pragma once
// The card with which every list shows an event: tagline, title and lead beside an
// optional photo, then the date line and sparkline (with a flow) or the first tags.
// Tapping it opens the event page.
#include <optional>

#include "app/data/flow.h"
#include "app/data/models.h"
#include "app/data/photos.h"
#include "app/widgets/themed.h"
#include "platform/state/container.h"
#include "platform/ui/tap_target.h"

namespace widgets {

class DateLine;
class FlowGraph;
class LeadSentence;
class StyledText;
class Tagline;

struct EventCardArgs {
  data::EventItem item;
  bool ending = false;
  std::optional<data::EventFlow> flow;
  std::optional<data::Photo> photo;
  bool showCategory = false;
  int margin = 12;
};

// Where and when the reader reads: taken once per list from the settings and the clock of
// the list's world, not watched.
struct ReaderPlace {
  QString country;      // effective country
  QString lang;         // language key of the interface
  data::Instant now{};  // relative times and spans count to it
};
// The place of the reader of a list in `container`'s world: its content settings and clock.
ReaderPlace readerPlaceIn(state::Container& container);

// What the lead line shows: (lead word, sentence); an empty sentence leaves it out.
std::pair<QString, QString> leadOf(const data::EventItem& item, bool ending);

class EventCard : public Themed<ui::TapTarget> {
 public:
  static constexpr int kSparklineMinWidth = 190;

  EventCard(EventCardArgs args, ReaderPlace place, QWidget* parent = nullptr);

  const EventCardArgs& args() const { return args_; }
  bool quiet() const { return args_.item.memorial || args_.item.sensitive; }
  bool concluded() const;

  Tagline* tagline() const { return tagline_; }
  StyledText* title() const { return title_; }
  LeadSentence* lead() const { return lead_; }      // null when left out
  QWidget* photo() const { return photo_; }         // null when not shown
  DateLine* dateLine() const { return dateLine_; }  // null without a flow
  FlowGraph* sparkline() const { return sparkline_; }
  QList<StyledText*> tags() const { return tags_; }

  QRectF cardRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void build(const ReaderPlace& place);

  EventCardArgs args_;
  Tagline* tagline_ = nullptr;
  StyledText* title_ = nullptr;
  LeadSentence* lead_ = nullptr;
  QWidget* photo_ = nullptr;
  DateLine* dateLine_ = nullptr;
  FlowGraph* sparkline_ = nullptr;
  QWidget* flowRow_ = nullptr;
  QList<StyledText*> tags_;
};

}  // namespace widgets
