#pragma once
// "/settings/country": the country whose stories count as local, or the device's region. A
// pick is stored through the settings notifier, reported to the backend and closes the page.
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <optional>

#include "platform/router/route.h"
#include "platform/state/state.h"
#include "platform/ui/tap_target.h"

class QVBoxLayout;

namespace widgets {
class SearchField;
}

namespace settings {

// The selectable codes in display order for a language key: sorted by their display names
// code unit by code unit (an accented letter after every plain one, Hangul after Latin).
QStringList countryOrder(const QString& languageKey);
// Whether a code stays for the query (trimmed and lower-cased here): the code exactly, else
// a part of the display name, else a part of the English name.
bool countryMatches(const QString& code, const QString& languageKey, const QString& query);

// One line of the list: the code in front, a title, an optional line below, a check mark.
class CountryRow : public ui::TapTarget {
 public:
  CountryRow(const QString& code, const QString& title, const QString& subtitle,
             QWidget* parent = nullptr);
  QString code() const { return code_; }
  QString title() const { return title_; }
  void setChecked(bool on);
  bool checked() const { return checked_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString code_, title_;
  bool checked_ = false;
};

class CountryScreen : public state::ConsumerWidget {
 public:
  explicit CountryScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  widgets::SearchField* search() const { return search_; }
  // The device entry (shown only for an empty query), then the kept countries.
  CountryRow* deviceRow() const { return device_; }
  QList<CountryRow*> shownRows() const;
  // Stores the choice (none: follow the device), reports it, then closes this page if it
  // is still open and on top.
  QCoro::Task<void> pick(std::optional<QString> code);

 protected:
  void rebuild() override;

 private:
  void buildRows(const QString& languageKey);
  void applyQuery();

  widgets::SearchField* search_;
  QVBoxLayout* list_;
  QPointer<CountryRow> device_;
  QList<CountryRow*> rows_;
  QString languageKey_;
  QString deviceCountry_;
  std::optional<QString> override_;
};

QWidget* buildCountryScreen(state::Container& container, const router::RouteState& state);

}  // namespace settings
