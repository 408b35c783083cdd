#pragma once
// The map section: the interactive map of causes and effects. The full map shows the cut
// graph of one period in three side columns; the focus view puts one event in the centre
// with what led to it and what followed. A tap selects a card (its chain lights up and the
// detail panel opens), a second tap opens the event. Everything on screen derives from the
// centre in effect (an event the uncut graph holds) and the selection in effect (a node of
// the view on screen); the views are made again only when their inputs change.
#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <optional>

#include "app/data/causal_maps.h"
#include "app/features/causal_map/map_painters.h"
#include "app/features/map_section/map_section_style.h"
#include "app/widgets/themed.h"
#include "platform/state/state.h"

class QScrollArea;
class QVBoxLayout;

namespace causalmap {
class CzMapBoard;
class CzMapStack;
class CzDetailPanel;
}  // namespace causalmap

namespace mapsection {

class SideScroll;

inline constexpr char kCoreOnlyKey[] = "cz_core_only";
// A full view of a graph with at least this many links is made on a worker: the section
// shows its head meanwhile and the board once the view is in.
inline constexpr size_t kViewAsideFrom = 2000;

// The board's width on the full map: the content less the insets, at least 560 (wide) or
// 760 (narrow, where it scrolls sideways).
double fullBoardWidth(double content, bool wide);

class HomeLeadSlot : public widgets::Themed<state::ConsumerWidget> {
 public:
  explicit HomeLeadSlot(QWidget* parent = nullptr, state::Container* container = nullptr);
  ~HomeLeadSlot() override;

  // The state as it stands.
  data::CzPeriod period() const { return period_.value_or(data::CzPeriod::month); }
  data::CzPeriod focusPeriod() const { return focusPeriod_; }
  data::CzFilter filter() const { return filter_; }
  const std::optional<QString>& centerInEffect() const { return centre_; }
  const std::optional<QString>& selectedInEffect() const { return selection_; }
  bool showAll() const { return showAll_; }
  bool coreOnly() const { return coreOnly_; }
  bool helpOpen() const { return helpOpen_; }
  bool busy(const QString& id) const { return trackBusy_.contains(id); }
  bool isTracked(const QString& id) const;
  // Whether the shown tracking state is the section's own rather than the list's.
  bool overridden(const QString& id) const { return trackOverride_.contains(id); }
  bool wide() const { return wide_; }
  // Whether the last reload failed while maps were on screen (they stay).
  bool refreshFailed() const { return refreshFailed_; }
  bool holdsMaps() const { return maps_ != nullptr; }
  // The view on screen (none without maps, and while a large one is being made), and how
  // often each kind was made.
  const data::MapViewPtr& shownView() const { return shown_; }
  int fullBuilds() const { return fullBuilds_; }
  int aroundBuilds() const { return aroundBuilds_; }
  int nearBuilds() const { return nearBuilds_; }
  int builds() const { return builds_; }
  causalmap::CzMapBoard* board() const;  // none while the stack or the note shows
  QScrollArea* boardScroll() const;
  causalmap::CzMapStack* stack() const { return stack_; }
  causalmap::CzDetailPanel* detail() const { return detail_; }
  QWidget* titleRow() const { return title_; }
  double contentWidth() const;

  // The actions of the controls.
  void press(const QString& id);
  void enter(const QString& id);
  void leave();
  void toTop();
  void openEvent(const QString& id);
  QCoro::Task<void> toggleTrack(QString id, bool tracked);
  void setCore(bool value);
  void setPeriod(data::CzPeriod period);
  void setFocusPeriod(data::CzPeriod period);
  void setFilter(data::CzFilter filter);
  void showAllFields();
  void toggleHelp();
  void toggleShowAll();
  void pick(const QString& id);

 protected:
  void rebuild() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void themeChanged() override;

 private:
  struct Values;
  data::MapViewPtr fullFor(const data::MapGraphPtr& graph);
  data::MapViewPtr aroundFor(const data::MapGraphPtr& graph, const QString& centre);
  causalmap::KeySet nearFor(const data::MapViewPtr& view, int days);
  void buildFull(const data::CausalMaps& maps, QWidget* fields);
  void buildFocus(const data::CausalMaps& maps, const QString& centre, QWidget* fields);
  void addBlock(QWidget* block, int above = 0);
  QWidget* inset(QWidget* child) const;
  QWidget* actionsRow(QWidget* toggle, QWidget* shareLink);
  QWidget* failedNote();
  // Scrolls `target` into view once the blocks of this build are laid out.
  void bringIntoView(QWidget* target);
  // Scrolls a board wider than its window sideways to its highest card (once laid out).
  void showFirstCards();
  int firstCardsScroll() const;
  QWidget* shareLink(data::MapViewPtr view, QString caption, causalmap::KeySet near);
  void placeBoard(const data::MapViewPtr& view, double width, causalmap::KeySet near,
                  data::CzFilter filter, bool levels);
  void addDetail(const data::MapViewPtr& view);
  void clearBlocks();
  void changed();  // a state change: rebuild at the end of the turn

  // State.
  std::optional<data::CzPeriod> period_;
  data::CzPeriod focusPeriod_ = data::CzPeriod::month;
  data::CzFilter filter_ = data::CzFilter::all;
  std::optional<QString> center_, selected_;
  bool showAll_ = false;
  bool coreOnly_ = false;
  bool helpOpen_ = false;
  QHash<QString, bool> trackOverride_;
  QSet<QString> trackBusy_;

  // Derived on the last build.
  data::CausalMapsPtr maps_;
  bool refreshFailed_ = false;
  bool revealDetail_ = false;  // a new selection: its panel comes into view after the build
  int changes_ = 0;
  std::optional<QString> centre_, selection_;
  data::MapViewPtr shown_;
  QSet<QString> trackedIds_;
  bool wide_ = false;
  int inset_ = metrics::kInsetNarrow;
  double builtWidth_ = -1;

  // Memoized views.
  struct {
    data::MapGraphPtr graph;
    bool all = false;
    data::CzFilter filter = data::CzFilter::all;
    data::MapViewPtr view;
  } full_;
  // The full view being made on a worker; its result lands in full_.
  struct PendingFull {
    data::MapGraphPtr graph;
    bool all = false;
    data::CzFilter filter = data::CzFilter::all;
    quint64 job = 0;
  };
  std::optional<PendingFull> pendingFull_;
  quint64 fullJobs_ = 0;
  struct {
    data::MapGraphPtr graph;
    QString centre;
    bool showAll = false;
    data::MapViewPtr view;
  } around_;
  struct {
    data::MapViewPtr view;
    int days = 0;
    causalmap::KeySet near = std::make_shared<const QSet<QString>>();
  } near_;
  int fullBuilds_ = 0, aroundBuilds_ = 0, nearBuilds_ = 0, builds_ = 0;

  // Widgets.
  QWidget* inner_ = nullptr;
  QPointer<QWidget> window_;  // watched for its width ("wide")
  QVBoxLayout* col_ = nullptr;
  QWidget* panel_ = nullptr;
  QList<QWidget*> blocks_;
  QWidget* boardWrap_ = nullptr;  // kept across builds, so selections fade
  SideScroll* boardScroll_ = nullptr;
  QWidget* boardContent_ = nullptr;
  QWidget* titles_ = nullptr;
  causalmap::CzMapBoard* board_ = nullptr;
  bool boardShown_ = false;
  data::MapViewPtr placedView_;  // the board's view: a new one opens at its first cards
  causalmap::CzMapStack* stack_ = nullptr;
  causalmap::CzDetailPanel* detail_ = nullptr;
  QWidget* title_ = nullptr;
  QString refocus_;  // key of the control that had the focus before a build
};

}  // namespace mapsection
