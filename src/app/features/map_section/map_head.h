#pragma once
// The head of the map section: the title row with the help toggle, the period and field
// pill rows, the basis lines (what the drawn map rests on) and the help box with its
// legend and the link to the operating principles.
#include <QStringList>
#include <functional>
#include <vector>

#include "app/data/instant.h"
#include "app/data/map_graph.h"
#include "app/widgets/span_paragraph.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace l10n {
class L;
}

namespace mapsection {

// A text component built from the current tokens.
widgets::StyledText* textOf(std::function<QList<widgets::Span>(const core::Ql&)> build);

// `child` with `side` pixels of inset left and right.
QWidget* insetBlock(QWidget* child, int side);

// "Last 30 days", "Last 7 days" or "Today".
QString periodLabel(const l10n::L& l, data::CzPeriod period);
// The full map's period pills: "Today" only while today has links or is the chosen period.
std::vector<data::CzPeriod> fullPeriods(bool hasToday, data::CzPeriod chosen);

// The help toggle: an info mark, outlined while the box is closed, filled while open.
class HelpToggle : public widgets::Themed<ui::TapTarget> {
 public:
  static constexpr int kIcon = 19;
  HelpToggle(bool open, std::function<void()> onToggle, QWidget* parent = nullptr);
  bool isOpen() const { return open_; }
  QSize sizeHint() const override { return {34, 34}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool open_;
};

// The title row; the key of the scroll to the top is its object name "cz-title".
QWidget* titleRow(bool wide, bool helpOpen, std::function<void()> onHelp);
QWidget* fieldTabs(data::CzFilter selected, bool wide, std::function<void(data::CzFilter)> onPick);
QWidget* periodTabs(const std::vector<data::CzPeriod>& periods, data::CzPeriod selected, bool wide,
                    std::function<void(data::CzPeriod)> onPick);
// The head blocks: wide, one row spreading the title and the pill rows to the two ends;
// narrow, the title over a sideways-scrolling row of both pill rows.
QWidget* mapHead(QWidget* title, QWidget* periods, QWidget* fields, bool wide, int inset);

struct FullBasis {
  data::CzPeriod period = data::CzPeriod::month;
  const data::MapGraph* graph = nullptr;
  const data::MapView* view = nullptr;
  bool coreOnly = false;
  bool hasToday = false;
  data::Instant now{};  // a graph without its own start counts its days back from it
};
QList<widgets::LinkedSpan> fullBasisSpans(const core::Ql& ql, const l10n::L& l,
                                          const FullBasis& basis);

struct FocusBasis {
  const data::MapNode* centre = nullptr;
  data::CzPeriod period = data::CzPeriod::month;
  int inside = 0, total = 0;  // near links, and all links of the view
  std::function<void()> onCentre;
};
QList<widgets::LinkedSpan> focusBasisSpans(const core::Ql& ql, const l10n::L& l,
                                           const FocusBasis& basis);

// The help box ("cz-help-box"): the paragraphs, the AI tag, the basis line, the legend and
// the closing text ending in the policy link. Takes the basis line.
QWidget* helpBox(const QStringList& paragraphs, widgets::SpanParagraph* basisLine, bool focus,
                 std::function<void()> onPolicy);
// The policy page's address.
QString policyUrl();

}  // namespace mapsection
