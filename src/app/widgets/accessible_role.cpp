/*
 * Keeps a widget's role, selected state and hidden flag as dynamic properties on the widget
 * itself, and answers accessibility queries from them. Setting a role also installs a factory,
 * which builds the answering interface for widgets that carry the role property. The role is fixed
 * when that interface is made, while the selected and hidden values are read again at each query.
 */
#include "app/widgets/accessible_role.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace widgets {
namespace {

constexpr char kRoleProperty[] = "qlAccessibleRole";
constexpr char kSelectedProperty[] = "qlAccessibleSelected";
constexpr char kHiddenProperty[] = "qlAccessibleHidden";

class RoleAccessible : public QAccessibleWidget {
 public:
  RoleAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const QVariant sel = widget()->property(kSelectedProperty);
    // An unset property leaves the widget unselectable, whereas a stored false means selectable
    // but not selected now.
    if (sel.isValid()) {
      s.selectable = true;
      s.selected = sel.toBool();
      s.checkable = true;
      s.checked = sel.toBool();
    }
    if (role() == QAccessible::Link) s.linked = true;
    if (widget()->property(kHiddenProperty).toBool()) s.invisible = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      if (!name.isEmpty()) return name;
    }
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  const QVariant role = w->property(kRoleProperty);
  // Null declines the object, so Qt goes on to its other factories.
  if (!role.isValid()) return nullptr;
  return new RoleAccessible(w, QAccessible::Role(role.toInt()));
}

void ensureFactory() {
  // The static initialiser runs once, so repeated setRole calls install one factory.
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

}  // namespace

void setRole(QWidget* widget, QAccessible::Role role) {
  ensureFactory();
  widget->setProperty(kRoleProperty, int(role));
}

QAccessible::Role roleOf(const QWidget* widget) {
  const QVariant v = widget->property(kRoleProperty);
  return v.isValid() ? QAccessible::Role(v.toInt()) : QAccessible::NoRole;
}

void setSelectedState(QWidget* widget, bool selected) {
  widget->setProperty(kSelectedProperty, selected);
}

void setAccessibleHidden(QWidget* widget) {
  widget->setProperty(kHiddenProperty, true);
  // The flag is read by RoleAccessible, which needs a role to be made; a role set earlier is kept.
  if (roleOf(widget) == QAccessible::NoRole) setRole(widget, QAccessible::Graphic);
}

}  // namespace widgets
