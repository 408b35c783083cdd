/*
 * Builds a searchable list of countries with a device entry on top and stores the one picked.
 * rebuild() follows the settings: it recreates the rows only for a new language or device country,
 * then moves the check marks and filters again. Typing goes straight to applyQuery(), which hides
 * and shows existing rows without recreating them. A tap runs pick(), which stores the choice,
 * reports the resulting country and closes the page. The ordering and the matching are free
 * functions, so both work without a screen.
 */
#include "app/features/settings/country_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/countries.h"
#include "app/core/locale_settings.h"
#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/account.h"
#include "app/data/providers.h"
#include "app/features/settings/settings_style.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/country_code.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/search_field.h"
#include "app/widgets/settings_row.h"
#include "app/widgets/styled_text.h"

namespace settings {
using namespace metrics;
namespace {

QString englishName(const QString& code) { return core::countryName(code, u"en"); }

}  // namespace

QStringList countryOrder(const QString& languageKey) {
  QList<std::pair<QString, QString>> named;
  for (const core::CountryName& c : core::countryNamesEn()) {
    const QString code = QString::fromLatin1(c.code);
    named.append({core::countryName(code, languageKey), code});
  }
  // Plain code unit comparison: "Åland" (U+00C5) comes after "Zimbabwe" (U+005A). Codes with equal
  // names keep their order from countryNamesEn().
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first) < 0;
  });
  QStringList out;
  for (const auto& [name, code] : named) out << code;
  return out;
}

bool countryMatches(const QString& code, const QString& languageKey, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return true;
  // With the query " KR " q is "kr": KR stays by its code, and a country named Ukraine stays too
  // because "ukraine" contains "kr". The English name lets a reader search in English whatever the
  // display language.
  return code.toLower() == q || core::countryName(code, languageKey).toLower().contains(q) ||
         englishName(code).toLower().contains(q);
}

CountryRow::CountryRow(const QString& code, const QString& title, const QString& subtitle,
                       QWidget* parent)
    : ui::TapTarget(parent), code_(code), title_(title) {
  setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(kCountryRowPaddingStart, kCountryRowPaddingY, kCountryRowPaddingEnd,
                           kCountryRowPaddingY);
  line->setSpacing(kCountryRowGap);
  auto* codeBox = new QWidget(this);
  // A fixed width keeps the titles in one column however wide the code is drawn.
  codeBox->setFixedWidth(kCountryCodeWidth);
  auto* codeLine = new QHBoxLayout(codeBox);
  codeLine->setContentsMargins(0, 0, 0, 0);
  codeLine->addWidget(new widgets::CountryCode(code), 0, Qt::AlignCenter);
  line->addWidget(codeBox);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(kCountryRowTextsGap);
  auto* titleText = new widgets::StyledText(this);
  titleText->setObjectName(QStringLiteral("country-title"));
  titleText->setBuild([title](const core::Ql& q) {
    return QList<widgets::Span>{
        {title,
         ui::TextStyle{
             .pixelSize = kCountryTitleSize, .weight = 500, .lineHeight = 1.35, .color = q.ink}}};
  });
  texts->addWidget(titleText);
  if (!subtitle.isEmpty()) {
    auto* sub = new widgets::StyledText(this);
    sub->setObjectName(QStringLiteral("country-subtitle"));
    sub->setBuild([subtitle](const core::Ql& q) {
      return QList<widgets::Span>{
          {subtitle, ui::TextStyle{.pixelSize = kCountrySubtitleSize, .color = q.muted}}};
    });
    texts->addWidget(sub);
  }
  line->addLayout(texts, 1);
}

void CountryRow::setChecked(bool on) {
  // rebuild() calls this for each row every time, so rows that don't change skip the repaint.
  if (checked_ == on) return;
  checked_ = on;
  setSelected(on);
  update();
}

void CountryRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (checked_) {
    // The check takes the colour scheme's primary colour.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The distance counts from the end of the reading direction: x is kCountryCheckX itself in
    // right-to-left layouts, else that much in from the right edge.
    widgets::paintCheckMark(
        p, QPointF(rtl ? kCountryCheckX : width() - kCountryCheckX, height() / 2.0),
        kCountryCheckSize, palette().color(QPalette::Highlight));
  }
  // Last, so it lies over the check mark.
  paintOverlay(p);
}

CountryScreen::CountryScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("country-screen"));
  const l10n::L& l = l10n::L::of();
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* top = new QWidget;
  auto* topCol = new QVBoxLayout(top);
  topCol->setContentsMargins(kCountryTopPaddingX, kCountryTopPaddingY, kCountryTopPaddingX,
                             kCountryTopPaddingY);
  topCol->setSpacing(kCountryTopGap);
  auto* help = new widgets::StyledText;
  help->setObjectName(QStringLiteral("country-help"));
  // The help text takes the colour scheme's secondary text colour.
  help->setBuild([help, t = l.countryHelp()](const core::Ql&) {
    const QColor colour = help->palette().color(QPalette::PlaceholderText);
    return QList<widgets::Span>{
        {t, ui::TextStyle{.pixelSize = kCountryHelpSize, .lineHeight = 1.5, .color = colour}}};
  });
  topCol->addWidget(help);
  search_ = new widgets::SearchField(l.searchCountry());
  search_->setObjectName(QStringLiteral("country-search"));
  connect(search_, &QLineEdit::textChanged, this, [this] { applyQuery(); });
  topCol->addWidget(search_);
  col->addWidget(top);

  auto* listBox = new QWidget;
  listBox->setObjectName(QStringLiteral("country-list"));
  list_ = new QVBoxLayout(listBox);
  list_->setContentsMargins(kCountryListPaddingX, 0, kCountryListPaddingX,
                            kCountryListPaddingBottom);
  list_->setSpacing(0);
  // The stretch stays last, as rows are inserted by index in front of it; it takes up the spare
  // height, so a list cut down by a query stays at the top.
  list_->addStretch(1);
  col->addWidget(widgets::pageScroll(listBox, QStringLiteral("country-scroll")), 1);

  auto* frame = new widgets::QlScaffold(
      body, new widgets::AppBar(l.country(), widgets::backAction(read(core::navigatorProvider))),
      nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  // Comes last: rebuild() uses search_ and list_, which have no value until the lines above set
  // them.
  rebuildNow();
}

void CountryScreen::rebuild() {
  const core::AppSettings s = watch(core::settingsProvider);
  const QString key = core::localeKey(s.locale ? *s.locale : core::deviceLocale());
  override_ = s.countryOverride;
  const QString device = core::deviceCountry();
  if (key != languageKey_ || device != deviceCountry_ || rows_.isEmpty()) {
    // Both are stored before buildRows(), which takes the device row's code from deviceCountry_.
    languageKey_ = key;
    deviceCountry_ = device;
    buildRows(key);
  }
  if (device_) device_->setChecked(!override_);
  // With the override "KR" the device row is off and the KR row is on; an override that matches no
  // row leaves the list without a check.
  for (CountryRow* row : rows_) row->setChecked(override_ && *override_ == row->code());
  // New rows know nothing of the text in the field, so the filter runs again.
  applyQuery();
}

void CountryScreen::buildRows(const QString& languageKey) {
  // device_ is a QPointer and turns null here; rows_ holds plain pointers and has to be cleared
  // right after the deletes. Qt takes deleted widgets out of the layout, so index 0 is the top
  // again.
  delete device_;
  qDeleteAll(rows_);
  rows_.clear();
  const l10n::L& l = l10n::L::of();
  device_ = new CountryRow(deviceCountry_, l.countryAuto(),
                           core::countryName(deviceCountry_, languageKey));
  device_->setObjectName(QStringLiteral("country-auto"));
  device_->setOnTap([this] { pick(std::nullopt); });
  list_->insertWidget(0, device_);
  int at = 1;
  for (const QString& code : countryOrder(languageKey)) {
    auto* row = new CountryRow(code, core::countryName(code, languageKey), {});
    row->setObjectName(QStringLiteral("country-") + code);
    row->setOnTap([this, code] { pick(code); });
    list_->insertWidget(at++, row);
    rows_ << row;
  }
}

void CountryScreen::applyQuery() {
  const QString q = search_->text();
  const bool empty = q.trimmed().isEmpty();
  // Hidden for any query, even one that matches the device country's name.
  if (device_) device_->setVisible(empty);
  for (CountryRow* row : rows_) row->setVisible(countryMatches(row->code(), languageKey_, q));
}

QList<CountryRow*> CountryScreen::shownRows() const {
  QList<CountryRow*> out;
  // isHidden() reports the row's own flag; isVisible() would be false for each row while the page
  // itself isn't shown.
  if (device_ && !device_->isHidden()) out << device_;
  for (CountryRow* row : rows_)
    if (!row->isHidden()) out << row;
  return out;
}

QCoro::Task<void> CountryScreen::pick(std::optional<QString> code) {
  QPointer<CountryScreen> self(this);
  // Taken before the wait, because container() needs the screen and the screen may be gone
  // afterwards.
  state::Container& c = container();
  // A failure here leaves through the task, so nothing is reported and the page stays open.
  auto stored = c.notifier(core::settingsProvider).setCountry(code);
  co_await std::move(stored);
  // The ping runs on its own; its failures are dropped inside.
  c.read(data::accountRepoProvider).pingCountry(c.read(core::settingsProvider).country());
  // Only this page closes, and only while it is the one on top.
  if (self && self->isVisible()) read(core::navigatorProvider)->pop();
}

QWidget* buildCountryScreen(state::Container& container, const router::RouteState&) {
  return new CountryScreen(nullptr, &container);
}

}  // namespace settings
