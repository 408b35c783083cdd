/*
 * Builds one scrolling column once and then switches it between a narrow and a wide form. Resizing
 * and showing both lead to fit(), which picks the form from the top-level window's width and sets
 * the store grid's height. setWide() changes margins, text sizes and button positions only when
 * the form flips. wide_ is the shared state: the text builders, the grid height and the button
 * placing all read it.
 */
#include "app/features/about/about_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/core/theme.h"
#include "app/features/about/about_style.h"
#include "app/features/about/store_button.h"
#include "app/l10n/l.h"
#include "app/widgets/app_mark.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/rule.h"
#include "app/widgets/text_link.h"
#include "app/widgets/url_open.h"
#include "platform/ui/accessibility.h"

namespace about {
namespace {

using namespace metrics;

constexpr qreal kCellAspect = 2.6;

// The style is kept as a function and called inside the builder, so colour and size come from the
// moment the spans are built, not from this call. The label has no parent yet; adding it to a
// layout gives it one.
widgets::StyledText* text(QString value, std::function<ui::TextStyle(const core::Ql&)> style,
                          int maxLines = 0) {
  auto* t = new widgets::StyledText;
  t->setOptions({.maxLines = maxLines});
  t->setBuild([value = std::move(value), style = std::move(style)](const core::Ql& ql) {
    return QList<widgets::Span>{{value, style(ql)}};
  });
  return t;
}

// The grid of the narrow form keeps its cells 2.6 times as wide as high.
int gridHeight(int width, bool wide) {
  // The wide form has a single row, so one button's minimum height is enough.
  if (wide) return StoreButton::kMinHeight;
  // The narrow form has two rows of two. A width of 410 gives cells 200 wide and int(200 / 2.6) =
  // 76 high, 162 in all with the gap. At 300 the cell would be 55 high, so the minimum of 58
  // applies and the total is 126.
  const int cell =
      std::max(StoreButton::kMinHeight, int((width - kStoreCellGap) / 2 / kCellAspect));
  return 2 * cell + kStoreCellGap;
}

}  // namespace

AboutScreen::AboutScreen(QWidget* parent, state::Container* container)
    : ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("about-screen"));
  const l10n::L& l = l10n::L::of();

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("about-content"));
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(kPageSideMargin, kPageTopNarrow, kPageSideMargin, kPageBottom);
  column_->setSpacing(0);

  auto* brand = new QHBoxLayout;
  brand->setSpacing(kBrandGap);
  brand->addWidget(new widgets::AppMark(kBrandMarkSize));
  auto* name = text(
      l.appName(),
      [](const core::Ql& q) { return core::headStyle(kBrandNameSize).withColor(q.ink); }, 1);
  name->setObjectName(QStringLiteral("about-name"));
  brand->addWidget(name, 1);
  column_->addLayout(brand);
  column_->addSpacing(kBrandToHeadingGap);

  // The builder captures `this` and asks for headingSize() when it runs, so it follows wide_,
  // which starts as narrow.
  heading_ = text(l.aboutGetApp(), [this](const core::Ql& q) {
    return core::headStyle(headingSize()).withColor(q.ink);
  });
  heading_->setObjectName(QStringLiteral("about-heading"));
  ui::setAccessibleRole(heading_, QAccessible::Heading);
  column_->addWidget(heading_);
  column_->addSpacing(kHeadingToStoresGap);

  grid_ = new QWidget;
  grid_->setObjectName(QStringLiteral("about-stores"));
  gridLayout_ = new QGridLayout(grid_);
  gridLayout_->setContentsMargins(0, 0, 0, 0);
  gridLayout_->setSpacing(kStoreCellGap);
  // The buttons become children of the grid widget here but have no cell until placeButtons() runs
  // at the end of the constructor. Their order in the list decides their cells.
  for (const StoreEntry& entry : storeEntries(l)) buttons_.append(new StoreButton(entry, grid_));
  column_->addWidget(grid_);
  column_->addSpacing(kStoresToRuleGap);

  column_->addWidget(new widgets::Rule(kDividerThickness));
  column_->addSpacing(kRuleToLeadGap);

  lead_ = text(l.heroLead(), [this](const core::Ql& q) {
    return core::headStyle(wide_ ? kLeadSizeWide : kLeadSizeNarrow, {.height = 1.5})
        .withColor(q.ink);
  });
  lead_->setObjectName(QStringLiteral("about-lead"));
  column_->addWidget(lead_);
  column_->addSpacing(kLeadToRuleTextGap);
  auto* rule = text(l.homeRecordRule(), [](const core::Ql& q) {
    return ui::TextStyle{.pixelSize = kRuleTextSize, .lineHeight = 1.6, .color = q.body};
  });
  rule->setObjectName(QStringLiteral("about-rule-text"));
  column_->addWidget(rule);
  column_->addSpacing(kRuleTextToLinksGap);

  auto* links = new widgets::FlowBox(kLinkGapX, kLinkGapY);
  links->setObjectName(QStringLiteral("about-links"));
  const core::Ql q = core::Ql::of(this);
  // The navigator is looked up when the link is tapped, not while the page is built.
  auto* settings = new widgets::TextLink(
      l.tabSettings(), [this] { read(core::navigatorProvider)->go(QStringLiteral("/settings")); },
      {.size = kLinkTextSize, .bold = false, .color = q.muted});
  settings->setObjectName(QStringLiteral("about-settings"));
  links->addWidget(settings);
  auto* sibling = new widgets::TextLink(
      l.finMoved(), [this] { widgets::openExternal(this, QUrl(siblingUrl())); },
      {.size = kLinkTextSize, .bold = false, .color = q.muted, .icon = QStringLiteral("↗")});
  sibling->setObjectName(QStringLiteral("about-sibling"));
  links->addWidget(sibling);
  column_->addWidget(links);
  // The stretch takes the spare height on a tall page, so the blocks above stay together at the
  // top.
  column_->addStretch(1);

  auto* scroll = widgets::pageScroll(content, QStringLiteral("about-scroll"));

  auto* frame = new widgets::QlScaffold(scroll, nullptr, nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  // Needed here because wide_ already starts false: setWide(false) returns early, and a page that
  // opens narrow would otherwise never get its buttons into the grid.
  placeButtons();
}

void AboutScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fit();
}

void AboutScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The form depends on the top-level window's width, which can differ by the time the page is
  // shown even if the page itself was not resized.
  fit();
}

void AboutScreen::fit() {
  // The form must be settled first, because gridHeight() reads wide_. The height follows the
  // page's own width, capped at kPageMaxWidth less both side margins, so it is set again on every
  // call even when the form stays the same.
  setWide(window()->width() >= kWideFrom);
  grid_->setFixedHeight(gridHeight(std::min(width(), kPageMaxWidth) - 2 * kPageSideMargin, wide_));
}

void AboutScreen::setWide(bool wide) {
  if (wide == wide_) return;
  // Assigned before the steps below, since placeButtons() and both text builders read it.
  wide_ = wide;
  column_->setContentsMargins(kPageSideMargin, wide ? kPageTopWide : kPageTopNarrow,
                              kPageSideMargin, kPageBottom);
  placeButtons();
  // The builders are installed again for the new form. They take the words from the label itself,
  // so the translated strings need not be kept in the class.
  heading_->setBuild([this](const core::Ql& q) {
    return QList<widgets::Span>{
        {heading_->text(), core::headStyle(headingSize()).withColor(q.ink)}};
  });
  lead_->setBuild([this](const core::Ql& q) {
    return QList<widgets::Span>{
        {lead_->text(), core::headStyle(wide_ ? kLeadSizeWide : kLeadSizeNarrow, {.height = 1.5})
                            .withColor(q.ink)}};
  });
}

void AboutScreen::placeButtons() {
  // All old cells are given up before any new one is assigned. removeWidget() drops only the
  // layout's item; the button stays a child of the grid widget.
  for (StoreButton* b : buttons_) gridLayout_->removeWidget(b);
  for (int i = 0; i < buttons_.size(); ++i) {
    // The fourth button, index 3, goes to row 0, column 3 when wide and to row 1, column 1 when
    // narrow.
    if (wide_)
      gridLayout_->addWidget(buttons_[i], 0, i);
    else
      gridLayout_->addWidget(buttons_[i], i / 2, i % 2);
  }
  for (int i = 0; i < 4; ++i) {
    // QGridLayout remembers stretch factors for columns that have become empty. Columns 2 and 3
    // must go back to 0 in the narrow form, or they would keep taking a share of the width.
    gridLayout_->setColumnStretch(i, wide_ || i < 2 ? 1 : 0);
    gridLayout_->setRowStretch(i, 0);
  }
  grid_->updateGeometry();
}

std::pair<int, int> AboutScreen::cellOf(const StoreButton* button) const {
  const int index = gridLayout_->indexOf(button);
  int row = -1, col = -1, rs = 0, cs = 0;
  // A button that is not in the layout has index -1, and the result is then (-1, -1).
  if (index >= 0) gridLayout_->getItemPosition(index, &row, &col, &rs, &cs);
  return {row, col};
}

QWidget* buildAboutScreen(state::Container& container, const router::RouteState&) {
  // The page is returned without a parent, so the caller has to take ownership.
  return new AboutScreen(nullptr, &container);
}

}  // namespace about
