#pragma once
// The event page's tracking block (the track button, the note under it and the band of
// records new since the last visit) and its check-for-updates link. Both follow the
// page's TrackController.
#include <QWidget>

#include "app/data/models.h"
#include "app/widgets/styled_text.h"

namespace eventpage {

class EventScreen;
class TrackController;

// Filled gold, or the accent for a quiet event, when not tracking; outlined when tracking.
class TrackButton : public widgets::StyledText {
 public:
  static constexpr QRgb kGold = 0xFFC9A86A, kOnGold = 0xFF14120F;
  TrackButton(bool tracking, bool loading, bool busy, bool quiet, std::function<void()> onTap);
  bool tracking() const { return tracking_; }
  bool enabledForTaps() const { return enabled_; }
  QColor fill() const;  // none (transparent) when tracking

 protected:
  void paintBackground(QPainter& p) override;

 private:
  bool tracking_, quiet_, enabled_;
};

class TrackBlock : public QWidget {
 public:
  TrackBlock(EventScreen& page, const data::EventItem& event);
  // The count the since band shows; 0 when it is not shown.
  int sinceCount() const { return sinceCount_; }

 private:
  void redraw();

  EventScreen* page_;
  TrackController* controller_;
  data::EventItem event_;
  bool quiet_;
  int sinceCount_ = 0;
  QWidget* content_ = nullptr;
};

// "Check for updates", or "Looking for updates…" while a check runs.
QWidget* buildCheckLink(EventScreen& page, const data::EventItem& event);
QWidget* buildTrackBlock(EventScreen& page, const data::EventItem& event);

}  // namespace eventpage
