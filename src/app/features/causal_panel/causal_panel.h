#pragma once
// "Background and aftermath" on the event page: the event's causes and effects from the
// backend's analysis as a branch timeline, the card of the tapped link, the differing views
// and a footer with the report address. Draws nothing at all (no size) unless the analysis
// and the event are there and the event may show causes.
#include <QPointer>
#include <optional>

#include "app/data/causal.h"
#include "app/data/models.h"
#include "app/features/causal_panel/branch_diagram.h"
#include "app/widgets/themed.h"
#include "platform/state/state.h"

class QVBoxLayout;

namespace causalpanel {

class BranchRowView;

// Both sides of the trunk only with causes, room and a modest text scale.
bool twoSidedLayout(bool hasIncoming, int windowWidth, qreal contentWidth, double scale);
// Checks 3 to 5 of the event itself: may it show causes, and from which record days.
struct RecordDays {
  QString first, last;  // yyyy-mm-dd
};
std::optional<RecordDays> causalDays(const data::EventItem& event, QDate today);

// Paints the legend's line, with an arrow head at the right end when asked.
class LegendArrow : public QWidget {
 public:
  LegendArrow(QColor color, qreal width, bool head, QSize box, QWidget* parent = nullptr);
  QColor color() const { return color_; }
  qreal lineWidth() const { return width_; }
  bool head() const { return head_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
  qreal width_;
  bool head_;
};

class EventCausalPanel : public widgets::Themed<state::ConsumerWidget> {
 public:
  explicit EventCausalPanel(QString eventId, QWidget* parent = nullptr,
                            state::Container* container = nullptr);

  bool isDrawn() const { return content_ != nullptr; }
  const std::optional<QString>& selected() const { return selected_; }
  bool showAll() const { return showAll_; }
  bool viewsOpen() const { return viewsOpen_; }
  bool bodyOpen() const { return bodyOpen_; }
  bool twoSided() const { return twoSided_; }
  const std::optional<BranchDiagram>& diagram() const { return diagram_; }
  int diagramBuilds() const { return diagramBuilds_; }
  // The state's actions, as the controls call them.
  void tapRow(const QString& key);
  void toggleShowAll();
  void toggleViews();
  void toggleBody();
  void openReportMail();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void rebuild() override;
  void resizeEvent(QResizeEvent*) override;
  void themeChanged() override;

 private:
  void clear();
  void render();
  QWidget* buildTimeline(const std::vector<BranchRow>& rows);
  bool computeTwoSided() const;

  QString id_;
  std::optional<QString> selected_;
  bool showAll_ = false;
  bool viewsOpen_ = false;
  bool bodyOpen_ = false;
  bool twoSided_ = false;
  // The analysis and key the diagram was built from; the analysis by identity.
  state::AsyncValue<std::optional<data::Causal>> lastCausal_;
  QString lastKey_;
  std::optional<BranchDiagram> diagram_;
  int diagramBuilds_ = 0;
  int causes_ = 0, effects_ = 0;
  std::vector<data::CzView> views_;
  QString madeOn_;

  QVBoxLayout* root_;
  QWidget* frame_ = nullptr;    // the card, absent when nothing is drawn
  QWidget* content_ = nullptr;  // inside the card
  QVBoxLayout* column_ = nullptr;
  QWidget* timeline_ = nullptr;
  QString timelineShape_;  // what the timeline was built for
  QList<QPointer<BranchRowView>> rows_;
};

// The slot's builder.
QWidget* buildCausalPanel(state::Container& container, const QString& eventId);

}  // namespace causalpanel
