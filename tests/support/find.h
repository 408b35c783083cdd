#pragma once
// Finding widgets of a class: QObject::findChild<T> compares meta-objects, so for a class
// without Q_OBJECT it matches any object of its nearest Q_OBJECT base and casts it blindly.
// These check the real type.
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

template <class T>
QList<T*> childrenOf(const QObject* root, const QString& name = {},
                     Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
  QList<T*> out;
  if (!root) return out;
  for (QObject* o : root->findChildren<QObject*>(name, options)) {
    if (T* t = dynamic_cast<T*>(o)) out.append(t);
  }
  return out;
}

template <class T>
QList<T*> childrenOf(const QObject* root, const QRegularExpression& name,
                     Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
  QList<T*> out;
  if (!root) return out;
  for (QObject* o : root->findChildren<QObject*>(name, options)) {
    if (T* t = dynamic_cast<T*>(o)) out.append(t);
  }
  return out;
}

template <class T>
T* childOf(const QObject* root, const QString& name = {},
           Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
  if (!root) return nullptr;
  for (QObject* o : root->findChildren<QObject*>(name, options)) {
    if (T* t = dynamic_cast<T*>(o)) return t;
  }
  return nullptr;
}

}  // namespace testsupport
