#pragma once
// Finding widgets of a class: QObject::findChild<T> compares meta-objects, so for a class
// without Q_OBJECT it matches any object of its nearest Q_OBJECT base and casts it blindly.
// These check the real type.
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <memory>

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

// The same over a root held by a smart pointer.
template <class T, class P>
T* childOf(const std::unique_ptr<P>& root, const QString& name = {},
           Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
  return childOf<T>(root.get(), name, options);
}
template <class T, class P>
QList<T*> childrenOf(const std::unique_ptr<P>& root, const QString& name = {},
                     Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
  return childrenOf<T>(root.get(), name, options);
}

}  // namespace testsupport
