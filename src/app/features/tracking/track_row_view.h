#pragma once
// One tracked event: a card whose whole surface opens the event, with its news, its thread
// line (news of connected events) and a menu of its own (notifications, archive, stop).
#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>

#include <functional>
#include <optional>

#include "app/data/tracking/track_repo.h"
#include "app/widgets/themed.h"
#include "platform/state/state.h"
#include "platform/ui/tap_target.h"

class QHBoxLayout;

namespace tracking {

class TrackRowView : public widgets::Themed<ui::TapTarget> {
 public:
  // `series` is the event's entry of the series map, if any.
  TrackRowView(data::TrackRow row, std::optional<QDate> since, bool signedIn,
               std::optional<data::TrackSeries> series, state::Container* container,
               QWidget* parent = nullptr);

  // Shows new inputs in this same card: focus, place and menu button stay.
  void setInputs(data::TrackRow row, std::optional<QDate> since, bool signedIn,
                 std::optional<data::TrackSeries> series);
  const data::TrackRow& row() const { return row_; }
  ui::TapTarget* moreButton() const { return more_; }
  // The menu's entries for this card: value and label.
  std::vector<std::pair<QString, QString>> menuItems() const;
  // Called when a menu value is chosen, before it runs.
  void setOnAction(std::function<void()> onAction) { onAction_ = std::move(onAction); }
  // Runs one menu value ("notify", "archive", "stop").
  QCoro::Task<void> choose(QString value);
  QCoro::Task<void> openMenu();

  // Awaits `action`, then reports `done` (on success) or the network message, on the message
  // area found before anything was awaited.
  static QCoro::Task<void> run(QWidget* context, std::function<QCoro::Task<void>()> action,
                               std::optional<QString> done);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QCoro::Task<void> open();
  QRectF cardRect() const;
  void fill(std::optional<QDate> since, const std::optional<data::TrackSeries>& series);
  // The parts of the card's body, top to bottom.
  enum class Part { tagline, title, latest, thread, meta };
  static constexpr int kParts = 5;
  // A part and the texts it was made from; an empty key leaves the part out.
  struct PartView {
    QString key;
    QPointer<QWidget> view;
  };
  // Makes the part anew with `make` when its key changed.
  void refit(Part part, const QString& key, const std::function<QWidget*()>& make);

  data::TrackRow row_;
  bool signedIn_;
  state::Container* container_;
  ui::TapTarget* more_ = nullptr;
  QHBoxLayout* line_ = nullptr;
  QWidget* column_ = nullptr;
  PartView parts_[kParts];
  bool refitted_ = false;  // a part was made or dropped since the column was last put together
  std::function<void()> onAction_;
};

}  // namespace tracking
