/*
 * Builds causal links and analyses straight from C++ values, and finds named widgets in a built
 * panel. A test fills LinkFields with what matters to it, makeCausal turns two lists of them into
 * causes and effects through makeLink, and the texts are derived from the key so that expected
 * values can be written by hand. The lookups match by object name and then by dynamic type.
 */
#pragma once
// Links and analyses for the causal panel's tests.
#include <QObject>
#include <QString>
#include <QWidget>
#include <optional>

#include "app/data/causal.h"

namespace paneltest {

inline const QString kOwn = QStringLiteral("00000000-0000-4000-8000-000000000001");
inline const QString kOther = QStringLiteral("00000000-0000-4000-8000-000000000002");

// Tests fill this by position in braces, so the order of the fields is part of its use.
struct LinkFields {
  QString key;
  int strength = 3;
  QString on = QStringLiteral("2024-03-05");
  QString kind = QStringLiteral("event");
  std::optional<QString> linkedId = std::nullopt;
  bool indicator = false;
  int evidence = 0;
};

inline data::CzLink makeLink(const LinkFields& s) {
  data::CzLink l;
  l.key = s.key;
  l.label = QStringLiteral("label ") + s.key;
  l.body = QStringLiteral("body ") + s.key;
  l.kind = s.kind;
  l.on = s.on;
  l.strength = s.strength;
  // Without an id the link stays unlinked.
  if (s.linkedId) l.linked = data::CzLinked{*s.linkedId, QStringLiteral("linked ") + s.key};
  if (s.indicator) {
    data::CzIndicator i;
    i.code = QStringLiteral("ktb10");
    i.name = QStringLiteral("Bond yield");
    i.unit = QStringLiteral("%");
    i.fromT = QStringLiteral("2024-03-01");
    i.toT = QStringLiteral("2024-03-05");
    // These values are exact in binary, so diff equals toV minus fromV without rounding.
    i.fromV = 3.5;
    i.toV = 3.625;
    i.diff = 0.125;
    l.indicator = i;
  }
  // The day has one digit after the zero, so counts up to 9 give well-formed dates.
  for (int n = 1; n <= s.evidence; ++n)
    l.evidence.push_back({QStringLiteral("https://example.org/%1").arg(n),
                          QStringLiteral("report %1").arg(n), QStringLiteral("Daily %1").arg(n),
                          QStringLiteral("2024-03-0%1").arg(n), QStringLiteral("quote %1").arg(n)});
  return l;
}

inline data::Causal makeCausal(const std::vector<LinkFields>& causes,
                               const std::vector<LinkFields>& effects) {
  data::Causal c;
  for (const LinkFields& s : causes) c.causes.push_back(makeLink(s));
  for (const LinkFields& s : effects) c.effects.push_back(makeLink(s));
  return c;
}

// The views of type T named `name` under `root` (the views have no meta object of their own).
template <class T>
QList<T*> named(const QObject* root, const char* name) {
  QList<T*> out;
  for (QWidget* w : root->findChildren<QWidget*>(QString::fromLatin1(name)))
    if (auto* t = dynamic_cast<T*>(w)) out << t;
  return out;
}
template <class T>
T* namedOne(const QObject* root, const char* name) {
  // Null when nothing matches, so callers check before use.
  const QList<T*> all = named<T>(root, name);
  return all.isEmpty() ? nullptr : all.first();
}

}  // namespace paneltest
