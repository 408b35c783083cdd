/*
 * Searches recorded events from a free description and shows either a start page or the results
 * below the field. Searches from the field, the icon, the chips, the recent rows and the route all
 * go through search(), which stores the state and schedules a rebuild. rebuild() picks the page by
 * query_: empty gives showStart(), anything else showResults(). Both replace part_, the one widget
 * in parts_ below the field. Answers arrive in coroutines that may outlive the screen or be
 * overtaken by a newer search, so these check before touching members.
 */
#include "app/features/recall/recall_screen.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/locale_settings.h"
#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/data/inputs.h"
#include "app/data/providers.h"
#include "app/features/recall/recall_field.h"
#include "app/features/recall/recall_parts.h"
#include "app/features/recall/recall_style.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/event_card.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/link_chip.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/rotating_hint.h"
#include "app/widgets/routes.h"
#include "app/widgets/spinner.h"
#include "platform/router/navigation_keys.h"
#include "platform/router/router.h"

namespace recall {
using namespace metrics;
namespace {

// Counted in UTF-16 units after trimming. For a tag the '#' counts too, so "#a" is long enough and
// a lone "#" is not.
constexpr int kMinSearch = 2;

QString withoutBlanks(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (!c.isSpace()) out.append(c);
  }
  return out;
}

}  // namespace

RecallScreen::RecallScreen(std::optional<QString> q, QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container), q_(std::move(q)) {
  setObjectName(QStringLiteral("recall-screen"));
  const l10n::L& l = l10n::L::of();

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("recall-content"));
  // Presses that the page's children leave unhandled travel up to the content widget, where
  // eventFilter() sees them.
  content->installEventFilter(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(kPagePaddingX, kPagePaddingTop, kPagePaddingX, kPagePaddingBottom);
  column->setSpacing(0);
  column->addWidget(heading(l.recallHeadline(), QStringLiteral("recall-headline"), kHeadlineSize));
  column->addSpacing(kHeadlineToSubGap);
  column->addWidget(mutedText(l.recallSub(), QStringLiteral("recall-sub")));
  column->addSpacing(kSubToFieldGap);

  auto* box = new FieldBox;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(kFieldBoxPaddingStart, kFieldBoxPaddingY, kFieldBoxPaddingEnd,
                          kFieldBoxPaddingY);
  row->setSpacing(kFieldBoxGap);
  field_ = new RecallField;
  router::markPageSearch(field_);
  // RotatingHint is given a QLineEdit to follow, while the field is a QPlainTextEdit. This hidden
  // line edit stands between them and receives a copy of the field's text on each change.
  hintSource_ = new QLineEdit(this);
  hintSource_->hide();
  auto* hint = new widgets::RotatingHint(l.recallHint(), hintSource_, field_->viewport(),
                                         &this->container());
  hint_ = hint;
  // The layout sits on the field's viewport, so the hint lies over the place where the text will
  // appear.
  auto* hintRow = new QHBoxLayout(field_->viewport());
  hintRow->setContentsMargins(kHintPaddingX, kHintPaddingTop, kHintPaddingX, 0);
  hintRow->addWidget(hint, 1, Qt::AlignTop);
  row->addWidget(field_, 1);
  auto* go = new SearchIcon(l.search());
  go->setOnTap([this] { search(); });
  row->addWidget(go, 0, Qt::AlignTop);
  column->addWidget(box);
  column->addSpacing(kFieldToPartsGap);
  connect(field_, &QPlainTextEdit::textChanged, this, [this] {
    hintSource_->setText(field_->text());
    hint_->setVisible(field_->text().isEmpty());
  });
  connect(field_, &RecallField::submitted, this, [this](const QString& t) { search(t); });
  field_->installEventFilter(this);

  parts_ = new QVBoxLayout;
  parts_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(parts_);
  column->addStretch(1);

  auto* scroll = widgets::pageScroll(content, QStringLiteral("recall-scroll"));
  auto* frame = new widgets::QlScaffold(
      scroll,
      new widgets::AppBar(l.tabRecall(), widgets::backAction(read(core::navigatorProvider))),
      nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);

  loadRecent();
  const QString first = q_.value_or(QString()).trimmed();
  if (!first.isEmpty()) {
    // Run from the event loop, once the constructor has finished, because a search may push a
    // route. With this as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this, first] { search(first); });
  }
  // Nothing writes these any more; old installs may still hold them.
  try {
    prefs::Store* store = read(data::prefsProvider);
    store->remove(QStringLiteral("recall_job"));
    store->remove(QStringLiteral("recall_query"));
  } catch (const state::StateError&) {
  }
  // Comes after parts_ is set up, since the first rebuild adds the start page to it.
  rebuildNow();
}

// Takes a new route query for a screen that is already open. Values are compared trimmed, so going
// from "abc" to " abc " starts no search; an empty query starts none either and leaves the current
// page as it is.
void RecallScreen::setQuery(std::optional<QString> q) {
  const QString next = q.value_or(QString()).trimmed();
  const QString previous = q_.value_or(QString()).trimmed();
  q_ = std::move(q);
  if (next.isEmpty() || next == previous) return;
  QTimer::singleShot(0, this, [this, next] { search(next); });
}

// The start page is first built without recent searches and is rebuilt when they arrive. The guard
// is tested after the await because the screen may have been closed in the meantime; the catch
// block touches no member for the same reason.
QCoro::Task<void> RecallScreen::loadRecent() {
  QPointer<RecallScreen> self(this);
  try {
    auto repo = read(data::repoProvider);
    QStringList recent = co_await repo->recentQueries();
    if (!self) co_return;
    recent_ = recent;
    scheduleRebuild();
  } catch (...) {
    // No recent searches then; nothing is shown for it.
  }
}

// Without an argument it searches for the field's text. Text starting with '#' opens a tag page
// instead, with blanks removed, so "#new year" goes to the tag "newyear", and the field and
// results stay untouched. Text that is too short does nothing.
QCoro::Task<void> RecallScreen::search(std::optional<QString> text) {
  const QString t = text.value_or(field_->text()).trimmed();
  if (t.startsWith(QLatin1Char('#')) && t.size() >= kMinSearch) {
    read(core::navigatorProvider)->push(widgets::tagRoute(withoutBlanks(t.mid(1))));
    co_return;
  }
  if (t.size() < kMinSearch) co_return;
  field_->clearFocus();
  // Shows the searched text in the field when it came from a chip, a recent row or the route.
  field_->setText(t);
  query_ = t;
  loading_ = true;
  results_.reset();
  // Numbers this search. If search 1 is still waiting when search 2 starts, the counter is 2, so
  // the answer to 1 is dropped and the spinner stays until 2 is answered.
  const quint64 generation = ++searchGeneration_;
  // Scheduled and not done on the spot: the caller may be the tap handler of a chip or row inside
  // part_, which the rebuild deletes.
  scheduleRebuild();
  QPointer<RecallScreen> self(this);
  QList<data::EventItem> found;
  try {
    auto repo = read(data::repoProvider);
    found = co_await repo->search(t);
  } catch (...) {
    found.clear();  // a failure reads as "not recorded yet"
  }
  // Dropped when the screen closed, or when a newer search started meanwhile.
  if (!self || generation != searchGeneration_) co_return;
  results_ = found;
  loading_ = false;
  scheduleRebuild();
}

QList<data::EventItem> RecallScreen::dbOnly() const {
  return results_.value_or(QList<data::EventItem>{});
}

void RecallScreen::rebuild() {
  if (!query_.isEmpty()) {
    showResults();
    return;
  }
  const core::AppSettings settings = watch(core::settingsProvider);
  const QString lang = core::localeKey(settings.locale.value_or(core::deviceLocale()));
  QStringList tags, people;
  // The popular tags and people are watched for Korean only; in other languages both lists stay
  // empty and their blocks are left out. A list that failed or has not loaded is treated the same
  // way.
  if (lang == QLatin1String("ko")) {
    const auto t = watch(data::popularTagsProvider);
    const auto p = watch(data::popularPeopleProvider);
    if (!t.hasError() && t.valueOrNull()) tags = *t.valueOrNull();
    if (!p.hasError() && p.valueOrNull()) people = *p.valueOrNull();
  }
  showStart(tags, people);
}

void RecallScreen::showStart(const QStringList& tags, const QStringList& people) {
  // The key tells whether the page would come out the same. Separate marks within and between
  // lists keep them apart: tags "a", "b" with no people differ from tag "a" with person "b", which
  // plain joining would confuse.
  const QString key =
      tags.join(QChar(1)) + QChar(2) + people.join(QChar(1)) + QChar(2) + recent_.join(QChar(1));
  // An unchanged page is kept, so a rebuild does not throw away its widgets and the focus in them.
  if (part_ && key == startKey_) return;
  startKey_ = key;
  delete part_;
  const l10n::L& l = l10n::L::of();
  part_ = new QWidget;
  part_->setObjectName(QStringLiteral("recall-start"));
  auto* c = new QVBoxLayout(part_);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);

  auto* examples = new widgets::FlowBox(kExampleGapX, kExampleGapY);
  examples->setObjectName(QStringLiteral("recall-examples"));
  // The examples come as one translated string with '|' between them.
  for (const QString& example : l.recallExamples().split(QLatin1Char('|'))) {
    auto* chip = new ActionChip(example);
    chip->setOnTap([this, example] { search(example); });
    examples->addWidget(chip);
  }
  c->addWidget(examples);

  for (QWidget* block :
       {browseBlock(l.browseTags(), tags, true), browseBlock(l.browsePeople(), people, false)}) {
    // browseBlock() gives null for an empty list; skipping it here also leaves out the gap above
    // it.
    if (!block) continue;
    c->addSpacing(kBlockGap);
    c->addWidget(block);
  }

  if (!recent_.isEmpty()) {
    c->addSpacing(kBlockGap);
    c->addWidget(
        heading(l.recentSearches(), QStringLiteral("recall-recent-title"), kBlockHeadingSize));
    c->addSpacing(kRecentHeadingGap);
    for (const QString& text : recent_) {
      auto* row = new RecentRow(text);
      row->setOnTap([this, text] { search(text); });
      c->addWidget(row);
    }
  }
  parts_->addWidget(part_);
}

QWidget* RecallScreen::browseBlock(const QString& title, const QStringList& names, bool tags) {
  if (names.isEmpty()) return nullptr;
  auto* block = new QWidget;
  block->setObjectName(tags ? QStringLiteral("recall-browse-tags")
                            : QStringLiteral("recall-browse-people"));
  auto* c = new QVBoxLayout(block);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(kBrowseGap);
  c->addWidget(heading(title, QString(), kBlockHeadingSize));
  auto* row = new widgets::FlowBox(kBrowseChipGapX, kBrowseChipGapY);
  for (const QString& name : names) {
    // The '#' is only for display; the route takes the bare name.
    row->addWidget(tags ? new widgets::LinkChip(QStringLiteral("#") + name, widgets::tagRoute(name))
                        : new widgets::LinkChip(name, widgets::personRoute(name)));
  }
  c->addWidget(row);
  return block;
}

void RecallScreen::showResults() {
  delete part_;
  // Without this, a later showStart() with the same lists would find its old key and leave the
  // results on screen.
  startKey_.clear();
  const l10n::L& l = l10n::L::of();
  part_ = new QWidget;
  part_->setObjectName(QStringLiteral("recall-results"));
  auto* c = new QVBoxLayout(part_);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(kResultsGap);
  // While loading, the results are not looked at, so the "not recorded" note cannot flash up
  // before the answer.
  if (loading_) {
    c->addWidget(widgets::centredSpinner(kResultsSpinnerPadding, kResultsSpinnerPadding));
  } else {
    c->addWidget(
        heading(l.recordedEvents(), QStringLiteral("recall-results-title"), kResultsHeadingSize));
    const QList<data::EventItem> events = dbOnly();
    if (events.isEmpty()) {
      c->addWidget(mutedText(l.notRecordedYet(), QStringLiteral("recall-none")));
    }
    // Read once per rebuild and shared by all the cards.
    const widgets::ReaderPlace place = widgets::readerPlaceIn(container());
    for (const data::EventItem& e : events) {
      c->addWidget(new widgets::EventCard(
          {.item = e, .ending = false, .showCategory = true, .margin = 0}, place));
    }
  }
  parts_->addWidget(part_);
}

// Catches presses that reach the screen itself, outside the content widget that the filter
// watches.
void RecallScreen::mousePressEvent(QMouseEvent* e) {
  field_->clearFocus();
  state::ConsumerWidget::mousePressEvent(e);
}

// A tap anywhere on the page outside the field takes the focus away from it.
bool RecallScreen::eventFilter(QObject* watched, QEvent* event) {
  // Only drops the focus; the event goes on to the base class, so whatever was pressed still gets
  // it.
  if (event->type() == QEvent::MouseButtonPress && watched != field_) field_->clearFocus();
  return state::ConsumerWidget::eventFilter(watched, event);
}

// The route's q becomes the first search; without it the screen opens on the start page.
QWidget* buildRecallScreen(state::Container& container, const router::RouteState& state) {
  return new RecallScreen(state.query(QStringLiteral("q")), nullptr, &container);
}

}  // namespace recall
