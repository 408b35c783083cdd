/*
 * Builds the language rows once and makes the head and foot around them anew each time a language
 * is selected. A tap goes through select() to speak(), which loads the catalog, sets the
 * direction, marks the row and calls rebuildTop(). In settings the choice is then sent to the
 * settings notifier at once, while in onboarding confirm() stores it and moves on. Keyboard moves
 * run apart from this: the arrows through an event filter on the rows, Tab through
 * focusNextPrevChild().
 */
#include "app/features/onboarding/language_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/locale_settings.h"
#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/features/onboarding/language_row.h"
#include "app/features/onboarding/onboarding_style.h"
#include "app/l10n/languages.h"
#include "app/l10n/lookup.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/button.h"
#include "app/widgets/double_rule.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/styled_text.h"
#include "platform/router/router.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/reading_order.h"

namespace onboarding {
using namespace metrics;
namespace {

// A locale that lookupL() rejects gets the English catalog instead of letting the exception out.
std::unique_ptr<l10n::L> catalogFor(const intl::Locale& locale) {
  try {
    return l10n::lookupL(locale);
  } catch (const l10n::UnsupportedLocale&) {
    return l10n::lookupL(intl::Locale{.language = "en"});
  }
}

widgets::StyledText* text(const QString& value, const ui::TextStyle& style, QWidget* parent) {
  auto* t = new widgets::StyledText(parent);
  // The colour is filled in when the text is built, from the theme passed in, and only for a style
  // that has none of its own.
  t->setBuild([value, style](const core::Ql& ql) {
    return QList<widgets::Span>{{value, style.color ? style : style.withColor(ql.ink)}};
  });
  return t;
}

}  // namespace

intl::Locale initialSelection(const std::optional<intl::Locale>& stored) {
  const intl::Locale pick = stored ? *stored : core::deviceLocale();
  // The locale returned is the table row's own, not `pick` itself, so a stored or device locale is
  // used only to find the row.
  const l10n::Language* row = l10n::languageByKey(core::localeKey(pick));
  return row ? row->locale() : intl::Locale{.language = "en"};
}

LanguageScreen::LanguageScreen(bool inSettings, QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container), inSettings_(inSettings) {
  setObjectName(inSettings ? QStringLiteral("language-settings")
                           : QStringLiteral("language-screen"));
  sel_ = initialSelection(read(core::settingsProvider).locale);

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  topHolder_ = new QVBoxLayout;
  column->addLayout(topHolder_);

  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("language-list"));
  auto* rowsLayout = new QVBoxLayout(list);
  rowsLayout->setContentsMargins(kPagePaddingX, kListPaddingTop, kPagePaddingX, kListPaddingBottom);
  rowsLayout->setSpacing(kRowGap);
  for (const l10n::Language& language : l10n::languages()) {
    auto* row = new LanguageRow(QString::fromLatin1(language.key),
                                QString::fromUtf8(language.ownName), list);
    const intl::Locale locale = language.locale();
    row->setOnTap([this, locale] { select(locale); });
    // Key presses reach the focused row first, so the screen has to catch the arrows there.
    row->installEventFilter(this);
    rowsLayout->addWidget(row);
    rows_.append(row);
  }
  rowsLayout->addStretch(1);
  scroll_ = widgets::pageScroll(list, QStringLiteral("language-scroll"));
  column->addWidget(scroll_, 1);

  bottomHolder_ = new QVBoxLayout;
  column->addLayout(bottomHolder_);

  auto* frame = new widgets::QlScaffold(body, nullptr, nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  // Comes last because it needs sel_, the rows and both holders, which rebuildTop() fills.
  speak();
}

LanguageScreen::~LanguageScreen() = default;

// The preselected language (the device's, often far down the list) scrolled into view once
// the list has its size.
void LanguageScreen::showEvent(QShowEvent* e) {
  ConsumerWidget::showEvent(e);
  // Only the first show scrolls to the selection; a later one leaves the list where it was.
  if (shownSelection_) return;
  shownSelection_ = true;
  QPointer<LanguageScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    const QString key = core::localeKey(self->sel_);
    for (LanguageRow* row : self->rows_) {
      if (row->key() == key) self->scroll_->ensureWidgetVisible(row, 0, kScrollMarginY);
    }
  });
}

bool LanguageScreen::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return ConsumerWidget::eventFilter(watched, e);
  const auto* key = static_cast<QKeyEvent*>(e);
  const int step = key->key() == Qt::Key_Down ? 1 : key->key() == Qt::Key_Up ? -1 : 0;
  const qsizetype at = rows_.indexOf(static_cast<LanguageRow*>(watched));
  // Other keys, and arrows held with Shift, Ctrl or Alt, take their usual way. The keypad flag is
  // let through because macOS sets it for the plain arrow keys as well.
  if (step == 0 || at < 0 || (key->modifiers() & ~Qt::KeypadModifier)) {
    return ConsumerWidget::eventFilter(watched, e);
  }
  const qsizetype to = at + step;
  if (to >= 0 && to < rows_.size()) {
    rows_[to]->setFocus(Qt::TabFocusReason);  // a keyboard move: the focus ring shows
    scroll_->ensureWidgetVisible(rows_[to], 0, kScrollMarginY);
  }
  // The key is taken at the ends of the list too: Up on the first row neither moves the focus nor
  // goes on to the scroll area.
  return true;
}

bool LanguageScreen::focusNextPrevChild(bool next) {
  QWidget* focused = QApplication::focusWidget();
  if (!focused || !isAncestorOf(focused)) return ConsumerWidget::focusNextPrevChild(next);
  LanguageRow* stop = nullptr;
  for (LanguageRow* row : rows_) {
    // The focused row wins wherever it stands: it replaces a selected row found before it, and a
    // selected row after it no longer counts because `stop` is set.
    if (row == focused || (!stop && row->isSelected())) stop = row;
  }
  QList<QWidget*> order;
  for (QWidget* w : ui::readingOrder(this)) {
    auto* row = dynamic_cast<LanguageRow*>(w);
    // Drops the rows other than `stop`, so that Tab does not have to pass through the whole list
    // of languages.
    if (!row || row == stop) order << w;
  }
  if (stop && !order.contains(stop)) order << stop;  // out of view: still the list's stop
  if (order.isEmpty()) return false;
  qsizetype at = order.indexOf(focused);
  if (at < 0 && dynamic_cast<LanguageRow*>(focused)) at = order.indexOf(stop);
  const qsizetype n = order.size();
  // The order wraps at both ends, with n - 1 as one step back: with three stops, Shift+Tab from
  // index 0 gives (0 + 2) % 3 = 2, the last one. A focused widget that is not among the stops
  // leads to the first.
  const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : n - 1)) % n;
  order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  if (auto* row = dynamic_cast<LanguageRow*>(order[to]))
    scroll_->ensureWidgetVisible(row, 0, kScrollMarginY);
  return true;
}

// The screen changes its own language before the settings are told. The call to setLocale() is not
// awaited here, unlike in confirm(), since nothing after it depends on the result.
void LanguageScreen::select(const intl::Locale& locale) {
  sel_ = locale;
  speak();
  if (inSettings_) container().notifier(core::settingsProvider).setLocale(locale);
}

// Everything that depends on the selected language: catalog, direction, texts, marks.
void LanguageScreen::speak() {
  // The catalog has to be replaced first: the direction below and the texts in rebuildTop() are
  // read from it.
  catalog_ = catalogFor(sel_);
  setLayoutDirection(l10n::directionOf(*catalog_));
  const QString key = core::localeKey(sel_);
  for (LanguageRow* row : rows_) {
    row->setSelected(row->key() == key);
    // The page given the focus (built again after a change of language) hands it on.
    if (row->isSelected()) setFocusProxy(row);
  }
  rebuildTop();
}

void LanguageScreen::rebuildTop() {
  // Deleted at once rather than later, so a holder does not contain the old and the new part
  // together. Both are QPointers and turn null here, which is how showNow() knows that the
  // settings page has no foot.
  delete top_;
  delete bottom_;
  const l10n::L& l = *catalog_;
  if (inSettings_) {
    top_ = new widgets::AppBar(l.language(), widgets::backAction(read(core::navigatorProvider)));
    topHolder_->addWidget(top_);
    showNow();
    return;
  }
  top_ = new QWidget;
  top_->setObjectName(QStringLiteral("language-head"));
  auto* head = new QVBoxLayout(top_);
  head->setContentsMargins(kPagePaddingX, kHeadPaddingTop, kPagePaddingX, kHeadPaddingBottom);
  head->setSpacing(kHeadGap);
  auto* icon = new widgets::StyledText(top_);
  icon->setObjectName(QStringLiteral("language-icon"));
  icon->setBuild([](const core::Ql& ql) {
    const ui::TextStyle style{.pixelSize = kIconSize, .weight = 800, .color = ql.accent};
    return QList<widgets::Span>{{QStringLiteral("文A"), style}};
  });
  head->addWidget(icon);
  auto* title = text(l.chooseLanguage(), core::serifStyle(kTitleSize), top_);
  title->setObjectName(QStringLiteral("language-title"));
  ui::setAccessibleRole(title, QAccessible::Heading);
  head->addWidget(title);
  head->addWidget(new widgets::DoubleRule(top_));
  topHolder_->addWidget(top_);

  bottom_ = new QWidget;
  auto* foot = new QHBoxLayout(bottom_);
  foot->setContentsMargins(kPagePaddingX, kFootPaddingTop, kPagePaddingX, kFootPaddingBottom);
  auto* button =
      new widgets::Button(l.continueBtn(), widgets::ButtonKind::filled, [this] { confirm(); });
  button->setObjectName(QStringLiteral("language-continue"));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  foot->addWidget(button);
  bottomHolder_->addWidget(bottom_);
  showNow();
}

void LanguageScreen::showNow() {
  // Shown and laid out at once, not on the next turn: a Tab right after Enter switched the
  // language reaches the new Continue.
  for (QWidget* w : {top_.data(), bottom_.data()})
    if (w && w->parentWidget()) w->show();
  if (layout()) layout()->activate();
}

// While a store is under way, confirming_ makes a second tap return at once. The screen can be
// destroyed during the wait, so no member is touched after it until the QPointer has been checked.
QCoro::Task<void> LanguageScreen::confirm() {
  if (confirming_) co_return;
  confirming_ = true;
  QPointer<LanguageScreen> self(this);
  state::Container& c = container();
  co_await c.notifier(core::settingsProvider).setLocale(sel_);
  if (!self) co_return;
  confirming_ = false;
  // Replaces the current page rather than adding one, so the language choice does not stay beneath
  // the login page.
  read(core::navigatorProvider)->replace(QStringLiteral("/login"));
}

// The screen is returned without a parent, so the caller has to give it one or delete it.
QWidget* buildLanguageScreen(state::Container& container, const router::RouteState&) {
  return new LanguageScreen(false, nullptr, &container);
}
QWidget* buildSettingsLanguageScreen(state::Container& container, const router::RouteState&) {
  return new LanguageScreen(true, nullptr, &container);
}

}  // namespace onboarding
