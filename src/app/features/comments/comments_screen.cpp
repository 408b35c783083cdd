/*
 * Fills the comments tab: a scrolling list whose heads are, in order, the header with its sort
 * pills, a box for the state before the cards, the column of cards, a box for what follows them,
 * and the footer. load() fetches a page and hands it to appendGroups(), which makes a GroupCard
 * per group and appends it to the CardColumn. showState() then works out from loaded_, error_,
 * loading_, more_ and the cards what the two boxes show. A reset raises generation_, and a load
 * that wakes up under an older number drops its answer. Likes go through overrides_, which
 * outlives the cards, so cards made later start with them.
 */
#include "app/features/comments/comments_screen.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/browse/browse_list.h"
#include "app/core/navigation.h"
#include "app/core/theme.h"
#include "app/features/comments/comments_style.h"
#include "app/features/comments/event_comments.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_pill_tabs.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/panel.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/routes.h"
#include "app/widgets/rule.h"
#include "app/widgets/spinner.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"
#include "platform/ui/accessibility.h"

namespace comments {
using namespace metrics;
namespace {

// A group with six related events shows four links and then "+2".
constexpr int kRelatedShown = 4;
// The spinner's row below the cards.
const int kTailHeight = widgets::kSpinnerSize + 2 * widgets::kDefaultSpinnerStyle.centredPadding;

// Made without a parent, so the caller has to put it in a layout, which takes it over. The style
// is kept as a function and asked again with the look given to each build, so no colour is fixed
// here.
widgets::StyledText* feedText(const QString& value,
                              std::function<ui::TextStyle(const core::Ql&)> st, int maxLines = 0,
                              Qt::Alignment align = Qt::AlignLeading) {
  auto* t = new widgets::StyledText;
  t->setOptions({.maxLines = maxLines, .align = align});
  t->setBuild([value, st = std::move(st)](const core::Ql& ql) {
    return QList<widgets::Span>{{value, st(ql)}};
  });
  return t;
}

// `inset` pads the sides only; the space above and below is the same for every such link.
widgets::TextLink* mutedLink(const QString& label, std::function<void()> onTap, const core::Ql& ql,
                             qreal size = kRelatedLinkSize, qreal inset = 0) {
  auto* link = new widgets::TextLink(
      label, std::move(onTap),
      {.size = size,
       .color = ql.muted,
       .padding = {inset, kRelatedLinkPaddingY, inset, kRelatedLinkPaddingY}});
  link->setOptions({.maxLines = 1});
  return link;
}

// Gone from the tree at once (it may be the link being tapped): freed after this turn.
void dropWidget(QWidget* w) {
  // Hidden before it loses its parent, since a widget without a parent counts as a window. The
  // delete waits for the event loop because the caller may be running inside this widget's own tap
  // handler.
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}

// Each item is taken out before its widget loses the parent: a QLayout deletes the item of a child
// that leaves, and `delete item` would then free it a second time. Deleting the item does not
// delete the widget, which is why dropWidget() sees to that.
void clearLayout(QVBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) dropWidget(w);
    delete item;
  }
}

}  // namespace

// ---- GroupCard

GroupCard::GroupCard(const data::CommentGroup& g, const QHash<QString, data::LikeState>& overrides,
                     const Actions& actions, data::Instant now, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("group-") + g.key);
  const l10n::L& l = l10n::L::of();
  const core::Ql ql = core::Ql::of(this);
  auto* inner = new QWidget;
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(kGroupGap);

  // A copy, as the handlers below outlive `g`, which is only a reference into the loaded page.
  const QString leadId = g.leadId;
  auto* title = feedText(
      widgets::keepAll(g.leadTitle),
      [](const core::Ql& q) { return core::headStyle(kGroupTitleSize).withColor(q.ink); }, 2);
  title->setObjectName(QStringLiteral("group-title-") + leadId);
  ui::setAccessibleRole(title, QAccessible::Link);
  title->setOnTap([open = actions.open, leadId] { open(leadId, std::nullopt); });
  col->addWidget(title);

  const std::vector<data::GroupEvent> related = g.related();
  if (!related.empty()) {
    auto* linked = feedText(l.commentsLinked(), [](const core::Ql& q) {
      return ui::TextStyle{.pixelSize = kLinkedLabelSize, .weight = 700, .color = q.muted};
    });
    linked->setObjectName(QStringLiteral("group-linked"));
    col->addWidget(linked);
    auto* flow = new widgets::FlowBox(kRelatedGapX, kRelatedGapY);
    flow->setObjectName(QStringLiteral("group-related"));
    for (size_t i = 0; i < related.size() && i < size_t(kRelatedShown); ++i) {
      const data::GroupEvent& e = related[i];
      // An event titled "Launch" with a count of 3 reads "Launch 3"; with a count of 0 it is the
      // title alone.
      const QString label =
          e.count >= 1 ? e.title + QLatin1Char(' ') + QString::number(e.count) : e.title;
      auto* link = mutedLink(
          label, [open = actions.open, id = e.id] { open(id, std::nullopt); }, ql);
      link->setObjectName(QStringLiteral("group-related-") + e.id);
      flow->addWidget(link);
    }
    if (related.size() > size_t(kRelatedShown)) {
      auto* rest = feedText(QStringLiteral("+") + QString::number(related.size() - kRelatedShown),
                            [](const core::Ql& q) {
                              return ui::TextStyle{
                                  .pixelSize = kRelatedLinkSize, .weight = 700, .color = q.muted};
                            });
      rest->setObjectName(QStringLiteral("group-related-more"));
      rest->setPadding({0, kRelatedLinkPaddingY, 0, kRelatedLinkPaddingY});
      flow->addWidget(rest);
    }
    col->addWidget(flow);
  }

  // Tells the next row that it needs no dividing line above it. Say the first comment is on the
  // lead event and the second on another: the first row gets true, then the second gets a Rule,
  // its event line and true again, so that there is one line between the two and none below the
  // event line.
  bool first = true;
  for (const data::EventComment& c : g.comments) {
    // The event is named only where it could be in doubt: the group spans several events and the
    // comment is not on the lead one, whose title heads the card. Without a title there is nothing
    // to name.
    if (g.events.size() > 1 && c.eventTitle && c.eventId != leadId) {
      // The line between two comments goes above the event line, which belongs to the comment.
      if (!first) col->addWidget(new widgets::Rule);
      first = true;  // the row draws no line of its own between its event line and it
      // Inset like the comment's own text, so the line reads as the comment's, not as one
      // more linked event.
      auto* line = mutedLink(
          *c.eventTitle, [open = actions.open, e = c.eventId, id = c.id] { open(e, id); }, ql,
          kEventLineSize, kCommentInset);
      line->setObjectName(QStringLiteral("group-link-") + c.id);
      col->addWidget(line);
    }
    std::optional<data::LikeState> over;
    // A like made on this screen wins over the state that came with the page, so a card built
    // again after a reload keeps it.
    if (const auto it = overrides.constFind(c.id); it != overrides.constEnd()) over = *it;
    // The handlers hold copies of the comment and its ids, as the group they come from is gone
    // once the page is appended.
    auto* row = new CommentRow(
        c, now, false, first, false, over, [like = actions.like, c] { like(c); }, actions.reload,
        [open = actions.open, e = c.eventId, id = c.id] { open(e, id); }, inner);
    rows_ << row;
    col->addWidget(row);
    first = false;
  }

  // `total` can exceed the comments sent along: 12 in total with 3 here brings the link, 3 of 3
  // does not.
  if (g.total > int(g.comments.size())) {
    auto* all = new widgets::TextLink(l.commentsSeeAll(g.total),
                                      [open = actions.open, leadId] { open(leadId, std::nullopt); },
                                      {.size = kSeeAllSize, .bold = true});
    all->setObjectName(QStringLiteral("group-see-all"));
    col->addWidget(all, 0, Qt::AlignLeading);
  }

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new widgets::Panel(
      inner, QMargins(kGroupPaddingX, kGroupPaddingTop, kGroupPaddingX, kGroupPaddingBottom)));
}

// A linear search through four slots, where -1 marks an empty one. A hit leaves the order as it
// is; a miss pushes the new width in front. From {880, 865, -1, -1}, asking for 600 gives {600,
// 880, 865, -1}.
int GroupCard::heightForWidth(int width) const {
  for (int i = 0; i < kKept; ++i)
    if (hfwWidth_[i] == width) return hfwHeight_[i];
  // May be -1 when the layout has no height for width. That is kept like any other answer, and
  // CardColumn::cardHeight() then falls back on the size hint.
  const int h = QWidget::heightForWidth(width);
  // The newest first; the oldest goes.
  for (int i = kKept - 1; i > 0; --i) {
    // Runs from the end towards the front, so each slot is copied on before it is overwritten.
    hfwWidth_[i] = hfwWidth_[i - 1];
    hfwHeight_[i] = hfwHeight_[i - 1];
  }
  hfwWidth_[0] = width;
  hfwHeight_[0] = h;
  return h;
}

bool GroupCard::event(QEvent* e) {
  // Something inside changed its size (a like's count, the look, the language): its layout
  // runs now and tells the column, which asks again.
  if (e->type() == QEvent::LayoutRequest) std::fill(std::begin(hfwWidth_), std::end(hfwWidth_), -1);
  return QWidget::event(e);
}

// ---- CardColumn

// The cards one under another, placed by hand. A card added at the end goes below the last
// and the cards above keep their geometry: a box layout here would first lay every card out
// again in the column's old height, before the list makes room for the new ones.
// The scroll area asks the column's height at other widths too (with and without its scroll
// bar) each time it grows; those answers are kept and grow with the new cards, so a page
// costs its own cards at every page, not the cards above it again.
class CardColumn : public QWidget {
 public:
  // Fixed in height, so the parent's layout does not stretch the column past the height its cards
  // add up to.
  explicit CardColumn(QWidget* parent = nullptr) : QWidget(parent) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
    p.setHeightForWidth(true);
    setSizePolicy(p);
  }

  // With cards of 300 and 250 the next one goes to y = 550, and if it is 180 high height_ becomes
  // 730. Before the column has its final width this is provisional: resizeEvent() places all cards
  // again once the width changes.
  void append(QWidget* card) {
    const int y = height_;
    cards_ << card;
    const int h = cardHeight(card, width());
    card->setGeometry(0, y, width(), h);
    height_ = y + h;
    // The kept answers grow by the new card alone; a slot at -1 holds no answer to add to.
    for (Other& o : others_)
      if (o.width >= 0) o.height += cardHeight(card, o.width);
    // A child added to a parent that is already visible stays hidden until it is shown.
    card->show();
    updateGeometry();
  }

  // The cards leave the tree now but are freed later, as a reload can start from a handler inside
  // one of them.
  void clear() {
    for (QWidget* w : std::as_const(cards_)) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    cards_.clear();
    height_ = 0;
    // Otherwise a width asked before would still get the height of the cards just removed.
    forgetOthers();
    updateGeometry();
  }

  bool hasHeightForWidth() const override { return true; }
  // The column's own width is answered from height_, other widths from two slots with the last
  // used in front. With {885, 870}, asking for 870 swaps them; asking for 600 next gives {600,
  // 870} and drops 885. Only a width in neither slot measures every card.
  int heightForWidth(int w) const override {
    if (w == width()) return height_;
    if (w == others_[1].width) std::swap(others_[0], others_[1]);
    if (w != others_[0].width) {
      others_[1] = others_[0];
      others_[0] = {w, 0};
      for (QWidget* c : cards_) others_[0].height += cardHeight(c, w);
    }
    return others_[0].height;
  }
  QSize sizeHint() const override {
    return {cards_.isEmpty() ? 0 : cards_.front()->sizeHint().width(), height_};
  }
  // No least width, so the column can always be made as narrow as the view.
  QSize minimumSizeHint() const override { return {0, height_}; }

 protected:
  bool event(QEvent* e) override {
    // A card's size hint changed (a like's count, the look, the language).
    if (e->type() == QEvent::LayoutRequest) {
      // Goes before place(), which may call updateGeometry() and so lead to new questions about
      // heights that no longer hold.
      forgetOthers();
      place();
    }
    return QWidget::event(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    // A change of height alone is mostly the column growing with its own cards, and moves none of
    // them.
    if (e->size().width() != e->oldSize().width()) place();
  }

 private:
  struct Other {
    int width = -1;
    int height = 0;
  };

  // A negative answer means that the card's height does not depend on its width.
  static int cardHeight(const QWidget* card, int w) {
    const int h = card->heightForWidth(w);
    return h >= 0 ? h : card->sizeHint().height();
  }
  void forgetOthers() { others_[0] = others_[1] = {}; }
  // Every card at the column's width; geometry that stays the same sends no event.
  void place() {
    const int w = width();
    int y = 0;
    for (QWidget* c : std::as_const(cards_)) {
      const int h = cardHeight(c, w);
      c->setGeometry(0, y, w, h);
      y += h;
    }
    // The parent is told only when the sum has changed, which spares it a layout pass when the
    // cards merely moved within the same height.
    if (y != height_) {
      height_ = y;
      updateGeometry();
    }
  }

  QList<QWidget*> cards_;
  int height_ = 0;  // the cards' height at the column's width
  // The last two other widths asked and the cards' height there, until a card changes.
  mutable Other others_[2];
};

// ---- CommentsScreen

CommentsScreen::CommentsScreen(QWidget* parent, state::Container* container)
    : ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("comments-screen"));
  const l10n::L& l = l10n::L::of();
  list_ = new browse::BrowseList(kListEndSpace);
  list_->setObjectName(QStringLiteral("comments-list"));

  header_ = new QWidget;
  header_->setObjectName(QStringLiteral("comments-header"));
  headerLayout_ = new QVBoxLayout(header_);
  headerLayout_->setSpacing(kHeaderGap);
  heading_ = new widgets::StyledText;
  heading_->setObjectName(QStringLiteral("comments-heading"));
  ui::setAccessibleRole(heading_, QAccessible::Heading);
  headerLayout_->addWidget(heading_);
  list_->addHead(header_);

  // Makes an empty box without margins and hands its layout back through `layout`, so the box
  // takes up only what showState() puts in it.
  auto box = [](const char* name, QVBoxLayout** layout) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(0);
    return w;
  };
  stateBox_ = box("comments-state", &stateLayout_);
  cardsBox_ = new CardColumn;
  cardsBox_->setObjectName(QStringLiteral("comments-cards"));
  tailBox_ = box("comments-tail", &tailLayout_);
  list_->addHead(stateBox_);
  list_->addHead(cardsBox_);
  list_->addHead(tailBox_);

  const core::Ql ql = core::Ql::of(this);
  auto* footer = new QWidget;
  footer->setObjectName(QStringLiteral("comments-rules"));
  auto* foot = new QVBoxLayout(footer);
  foot->setContentsMargins(kPageSideMargin + kPageTextInset, kFooterTop,
                           kPageSideMargin + kPageTextInset, 0);
  foot->setSpacing(kFooterGap);
  foot->addWidget(feedText(l.commentsRulesNote(), [](const core::Ql& q) {
    return ui::TextStyle{.pixelSize = kFooterTextSize, .lineHeight = 1.5, .color = q.muted};
  }));
  // The link's handler needs only the container, so it holds that and not the screen.
  state::Container* c = &this->container();
  auto* rules = new widgets::TextLink(
      l.talkRules(), [c] { c->read(core::navigatorProvider)->push(QStringLiteral("/talk/rules")); },
      {.size = kFooterTextSize, .bold = true, .color = ql.muted});
  rules->setObjectName(QStringLiteral("comments-rules-link"));
  foot->addWidget(rules, 0, Qt::AlignLeading);
  list_->addHead(footer);

  list_->setOnRefresh([this] { return load(true); }, *read(data::clockProvider));
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });

  auto* scaffold = new widgets::QlScaffold(list_, nullptr, nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);
  // From here the order matters: the header gets its first pills and showState() its spinner,
  // before the load begins.
  placeHeader();
  showState();
  rebuildNow();
  // A QCoro task starts at once, so this runs as far as its first wait within the constructor, and
  // goes on by itself though the returned task is dropped. It has to come last, as it uses the
  // boxes made above.
  load(true);
}

void CommentsScreen::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  // Only crossing the limit rebuilds the header: 767 to 768 does, 800 to 900 does not.
  if ((width() >= kWideFrom) != wide_) placeHeader();
}

// The heading grows and the pills take their full form on a wide screen.
void CommentsScreen::placeHeader() {
  // Read again here and not passed in, so wide_ matches the header that is built below it.
  wide_ = width() >= kWideFrom;
  const l10n::L& l = l10n::L::of();
  headerLayout_->setContentsMargins(kPageSideMargin + kPageTextInset,
                                    wide_ ? kHeaderTopWide : kHeaderTopNarrow, kPageSideMargin,
                                    kHeaderBottom);
  const qreal size = wide_ ? kHeadingSizeWide : kHeadingSizeNarrow;
  const QString title = l.tabComments();
  heading_->setBuild([title, size](const core::Ql& q) {
    return QList<widgets::Span>{{title, core::headStyle(size).withColor(q.ink)}};
  });
  // The pills take their narrow or wide form in the constructor, so a change of form needs new
  // ones; sort_ carries the choice over.
  if (pills_) {
    pills_->hide();
    pills_->setParent(nullptr);
    pills_->deleteLater();
  }
  pills_ = new widgets::CzPillTabs<QString>(
      {{QStringLiteral("new"), l.commentsSortNew()}, {QStringLiteral("hot"), l.commentsSortHot()}},
      sort_, [this](const QString& s) { setSort(s); }, l.commentsSortLabel(), !wide_);
  pills_->setObjectName(QStringLiteral("comments-sort"));
  headerLayout_->addWidget(pills_);
}

// Choosing the current sort does nothing and so does not reload. The pills are set as well,
// because the call may come from elsewhere than a tap on them.
void CommentsScreen::setSort(const QString& sort) {
  if (sort == sort_) return;
  sort_ = sort;
  if (pills_) pills_->setSelected(sort);
  load(true);
}

QCoro::Task<void> CommentsScreen::load(bool reset) {
  // A next page gives way to any load that is running; a reset goes ahead regardless and overtakes
  // it.
  if (loading_ && !reset) co_return;
  if (reset) ++generation_;
  // A copy to compare after the wait. If "new" loads as number 1 and the reader switches to "hot",
  // that load is number 2; when the first answer comes, 1 no longer equals 2 and it is dropped.
  const int generation = generation_;
  loading_ = true;
  error_ = false;
  // The old cards go before the request, so a reset that fails leaves the error note and not the
  // former list.
  if (reset) {
    clearCards();
    loaded_ = false;
    more_ = true;
  }
  showState();
  const int offset = reset ? 0 : int(cards_.size());
  const QString sort = sort_;
  // The screen can be closed during the wait. `self` turns null then, while `repo` is a local of
  // the coroutine and holds the repository until the call is over.
  QPointer<CommentsScreen> self(this);
  const std::shared_ptr<data::CommentsRepo> repo = read(data::commentsRepoProvider);
  std::vector<data::CommentGroup> page;
  bool failed = false;
  try {
    QCoro::Task<std::vector<data::CommentGroup>> call = repo->feed(sort, offset);
    page = co_await std::move(call);
  } catch (...) {
    // Only noted for now, as the check below has to come first: the failure of an overtaken load
    // must not show.
    failed = true;
  }
  // Comes before any member is touched. An overtaken load leaves loading_ alone too, since the
  // flag now belongs to the newer one.
  if (!self || generation != generation_) co_return;
  if (failed) {
    error_ = true;
  } else {
    appendGroups(page, reset);
    // A full page of 20 promises more and 19 ends the feed. If the feed ends exactly on a full
    // page, one further load returns nothing and settles it.
    more_ = int(page.size()) >= kFeedPage;
  }
  loading_ = false;
  showState();
}

// An empty page counts as loaded too, which is how showState() tells an empty feed from one still
// on its way.
void CommentsScreen::appendGroups(const std::vector<data::CommentGroup>& page, bool reset) {
  loaded_ = true;
  QPointer<CommentsScreen> self(this);
  GroupCard::Actions actions{
      .like = [this](const data::EventComment& c) { like(c); },
      .open = [this](const QString& id, std::optional<QString> c) { openEvent(id, std::move(c)); },
      .reload =
          [self] {
            // This removes the very card the call came from; the delayed delete in
            // CardColumn::clear() lets the handler finish first.
            if (self) self->load(true);
          },
  };
  // Read once, so all ages on a page count to the same instant.
  const data::Instant now = data::nowOf(*read(data::clockProvider));
  for (const data::CommentGroup& g : page) {
    // A group that a later page repeats is skipped, so it keeps its first place. A reset needs no
    // check against older cards, as load() has emptied keys_ already.
    if (!reset && keys_.contains(g.key)) continue;
    keys_.insert(g.key);
    auto* card = new GroupCard(g, overrides_, actions, now, cardsBox_);
    cards_ << card;
    cardsBox_->append(card);
  }
}

// cards_ holds plain pointers that like() walks through, so it is emptied together with the column
// that owns the widgets. overrides_ is left as it is.
void CommentsScreen::clearCards() {
  cards_.clear();
  keys_.clear();
  cardsBox_->clear();
}

// What stands before the cards and after them, rebuilt only when it changes.
void CommentsScreen::showState() {
  // At most one of the two is set: `state` while there are no cards, `tail` once there are. A
  // failed first page gives "error" in front, a failed later page "retry" below the cards that
  // stay.
  QString state, tail;
  if (!loaded_)
    state = error_ ? QStringLiteral("error") : QStringLiteral("loading");
  else if (cards_.isEmpty())
    state = QStringLiteral("empty");
  else if (error_)
    tail = QStringLiteral("retry");
  else if (loading_)
    tail = QStringLiteral("loading");
  else if (more_)
    tail = QStringLiteral("more");
  const l10n::L& l = l10n::L::of();
  if (state != stateShown_) {
    stateShown_ = state;
    // On a tap on Retry this removes the tapped widget itself, as the state goes from "error" to
    // "loading".
    clearLayout(stateLayout_);
    if (state == u"error") {
      auto* retry = new widgets::ErrorRetry([this] { load(true); });
      retry->setObjectName(QStringLiteral("comments-error"));
      retry->setFixedHeight(kFirstErrorHeight);
      stateLayout_->addWidget(retry);
    } else if (state == u"loading") {
      stateLayout_->addWidget(
          widgets::centredSpinner(kLoadingSpinnerPadding, kLoadingSpinnerPadding));
    } else if (state == u"empty") {
      auto* empty = feedText(
          l.commentsFeedEmpty(),
          [](const core::Ql& q) {
            return ui::TextStyle{.pixelSize = kEmptyTextSize, .lineHeight = 1.6, .color = q.muted};
          },
          0, Qt::AlignHCenter);
      empty->setObjectName(QStringLiteral("comments-empty"));
      empty->setPadding({kPageSideMargin, kEmptyPaddingY, kPageSideMargin, kEmptyPaddingY});
      stateLayout_->addWidget(empty);
    }
  }
  if (tail != tailShown_) {
    tailShown_ = tail;
    // The link and the spinner take the same height, so the footer stays put while a page loads.
    tailBox_->setMinimumHeight(tail.isEmpty() ? 0 : kTailHeight);
    // Each page swaps the link for the spinner and back: they are hidden and shown, not made
    // again, since taking a widget out of the window walks every widget of the window.
    const QString role =
        tail == u"retry" ? QStringLiteral("comments-retry") : QStringLiteral("comments-more");
    // The label is fixed when the link is made, so a link of the other role has to go. From "more"
    // to "loading" and back the same link is hidden and shown; if the load fails instead,
    // "comments-more" is dropped and a "comments-retry" made.
    if (tailLink_ && (tail.isEmpty() || (tail != u"loading" && tailLink_->objectName() != role))) {
      dropWidget(tailLink_);
      tailLink_ = nullptr;
    }
    if (tailSpinner_ && tail.isEmpty()) {
      dropWidget(tailSpinner_);
      tailSpinner_ = nullptr;
    }
    if (tail == u"retry" || tail == u"more") {
      if (!tailLink_) {
        tailLink_ =
            new widgets::TextLink(tail == u"retry" ? l.retry() : l.loadMore(),
                                  [this] { load(false); }, {.size = kTailLinkSize, .bold = true});
        tailLink_->setObjectName(role);
        tailLayout_->addWidget(tailLink_, 0, Qt::AlignCenter);
      }
      if (tailSpinner_) tailSpinner_->hide();
      tailLink_->show();
    } else if (tail == u"loading") {
      if (tailLink_) tailLink_->hide();
      if (!tailSpinner_) {
        tailSpinner_ = widgets::centredSpinner();
        tailLayout_->addWidget(tailSpinner_);
      }
      tailSpinner_->show();
    }
  }
}

void CommentsScreen::onScroll() {
  // After a failure scrolling loads nothing more, and the reader has to tap Retry. load() sets
  // loading_ before its first wait, so a run of scroll events starts one load only.
  if (!more_ || loading_ || error_) return;
  const QScrollBar* bar = list_->verticalScrollBar();
  // With a maximum of 2000, a value of 1500 leaves 500 pixels below the view, under the 600, and
  // loads; at 1300 it waits.
  if (bar->maximum() - bar->value() < kLoadAheadPx) load(false);
}

QCoro::Task<void> CommentsScreen::like(data::EventComment comment) {
  const QString id = comment.id;
  // The comment is the copy the row was built with, so a second tap has to start from the override
  // and not from the older numbers in it.
  const data::LikeState previous =
      overrides_.value(id, data::LikeState{comment.liked, comment.likes});
  // The callback stores the state first and then looks for rows by id among the cards of that
  // moment. Cards replaced in the meantime are thus covered: those present are updated and later
  // ones read the override when built.
  return toggleLike(this, &container(), id, previous, [this, id](data::LikeState state) {
    overrides_.insert(id, state);
    for (GroupCard* card : std::as_const(cards_))
      for (CommentRow* row : card->rows())
        if (row->commentId() == id) row->setLikeState(state);
  });
}

// Without a comment the route gets "all" in its place.
void CommentsScreen::openEvent(const QString& eventId, std::optional<QString> comment) {
  read(core::navigatorProvider)
      ->push(widgets::eventRoute(eventId, comment.value_or(QStringLiteral("all"))));
}

// Made without a parent, so the caller takes it over. The route's state is not read.
QWidget* buildCommentsScreen(state::Container& container, const router::RouteState&) {
  return new CommentsScreen(nullptr, &container);
}

}  // namespace comments
