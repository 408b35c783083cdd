#pragma once

#include "app/l10n/message.h"

#include <QString>

#include <initializer_list>
#include <memory>

namespace l10n {

// The state every catalog shares: its locale name and the message table of its language.
// The generated interface `L` derives from it and answers each key from the table.
class CatalogBase {
 public:
  virtual ~CatalogBase() = default;
  CatalogBase(const CatalogBase&) = delete;
  CatalogBase& operator=(const CatalogBase&) = delete;

  // "ar", ..., "zh" or "zh_Hant": the locale of date formatting and of the plural rules.
  const QString& localeName() const { return localeName_; }

 protected:
  // One argument of a message: a count or an already formatted text.
  struct Arg {
    Arg(long long value) : number(value), isNumber(true) {}
    Arg(const QString& value) : text(value) {}
    long long number = 0;
    QStringView text;
    bool isNumber = false;
  };

  CatalogBase(QString localeName, const MessageTable& table)
      : localeName_(std::move(localeName)), table_(&table) {}

  QString text(int key) const;
  QString format(int key, std::initializer_list<Arg> args) const;

 private:
  QString localeName_;
  const MessageTable* table_;
};

}  // namespace l10n
