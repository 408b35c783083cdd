#pragma once
// The series panel of the event page: where the event sits in its thread (head, origin,
// the tree of twigs with a card for the picked one), the tracking scope with the thread's
// new records, the background note and up to four related events. The picked row, the
// expanded flag and the news stay while the panel lives; the tree is laid out again only
// for a new series value.
#include <QHash>
#include <QPointer>
#include <optional>

#include "app/data/models.h"
#include "app/data/series.h"
#include "app/data/tracking/track_models.h"
#include "platform/state/state.h"

namespace eventpage {

class EventScreen;
class TrackController;

class EventSeriesPanel : public state::ConsumerWidget {
 public:
  static constexpr int kMaxRelated = 4;
  EventSeriesPanel(EventScreen& page, QString eventId);

  std::optional<QString> selectedKey() const { return selected_; }
  bool expanded() const { return expanded_; }
  bool busy() const { return busy_; }
  const QHash<QString, int>& news() const { return news_; }
  int layouts() const { return layouts_; }  // how many times the tree was laid out
  bool loaded() const { return laid_.valueOrNull() != nullptr; }  // the series answer came

  void select(const QString& key);
  void setExpanded(bool on);
  // Chooses the tracking scope ("event" or "series").
  QCoro::Task<void> choose(QString value);
  // Marks the thread's news as seen.
  QCoro::Task<void> confirm();

 protected:
  void rebuild() override;

 private:
  std::optional<data::TrackState> track() const;
  void draw();
  void loadNews();
  QWidget* seriesBlock(const data::EventSeries& series);
  QWidget* scopeBlock(const data::EventSeries& series, const data::TrackState& track);

  QString eventId_;
  QPointer<TrackController> controller_;
  std::optional<QString> selected_;
  bool expanded_ = false;
  bool busy_ = false;
  QHash<QString, int> news_;
  QString newsKey_;
  state::AsyncValue<std::optional<data::SeriesData>> laid_;
  std::optional<data::SeriesDiagram> diagram_;
  int layouts_ = 0;
  QWidget* content_ = nullptr;
};

QWidget* buildSeriesPanel(EventScreen& page, const data::EventItem& event);

}  // namespace eventpage
