#include "platform/ui/accessibility.h"

#include <QAccessibleWidget>
#include <QVariant>

#include "platform/ui/tap_target.h"
#include "platform/ui/text_block.h"

namespace ui {
namespace {

constexpr char kRoleProperty[] = "qlAccessibleRole";
constexpr char kHiddenProperty[] = "qlAccessibleHidden";
constexpr char kExpandedProperty[] = "qlAccessibleExpanded";
constexpr char kCheckedProperty[] = "qlAccessibleChecked";

// The name a target reads: its accessible name, else the texts inside it.
QString innerText(const QWidget* w) {
  QStringList parts;
  for (const TextBlock* t : w->findChildren<const TextBlock*>()) {
    if (!t->text().isEmpty()) parts << t->text();
  }
  return parts.join(QLatin1Char(' '));
}

class WidgetAccessible : public QAccessibleWidget {
 public:
  explicit WidgetAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}

  QAccessible::Role role() const override {
    const QAccessible::Role set = accessibleRole(widget());
    if (set != QAccessible::NoRole) return set;
    if (const TextBlock* b = block()) {
      return b->isHeading() ? QAccessible::Heading : QAccessible::StaticText;
    }
    return QAccessibleWidget::role();
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      if (!name.isEmpty()) return name;
      if (const TextBlock* b = block()) return b->text();
      if (target()) return innerText(widget());
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (const TapTarget* tap = target()) {
      s.pressed = tap->isPressed();
      s.selectable = tap->isTappable() || tap->isSelected();
      s.selected = tap->isSelected();
    }
    if (role() == QAccessible::Link) s.linked = true;
    if (widget()->property(kHiddenProperty).toBool()) s.invisible = true;
    if (const QVariant c = widget()->property(kCheckedProperty); c.isValid()) {
      s.checkable = true;
      s.checked = c.toBool();
    }
    if (const QVariant e = widget()->property(kExpandedProperty); e.isValid()) {
      s.expandable = true;
      s.expanded = e.toBool();
      s.collapsed = !e.toBool();
    }
    return s;
  }
  QStringList actionNames() const override {
    if (!tappable()) return QAccessibleWidget::actionNames();
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction() && tappable()) {
      target()->activate();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  TapTarget* target() const { return qobject_cast<TapTarget*>(widget()); }
  const TextBlock* block() const { return qobject_cast<const TextBlock*>(widget()); }
  bool tappable() const { return target() && target()->isTappable(); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  if (qobject_cast<TapTarget*>(w) || qobject_cast<TextBlock*>(w) ||
      w->property(kRoleProperty).isValid() || w->property(kHiddenProperty).isValid() ||
      w->property(kCheckedProperty).isValid()) {
    return new WidgetAccessible(w);
  }
  return nullptr;
}

}  // namespace

void installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
  installAccessibility();
  widget->setProperty(kRoleProperty, int(role));
}

QAccessible::Role accessibleRole(const QWidget* widget) {
  const QVariant v = widget->property(kRoleProperty);
  return v.isValid() ? QAccessible::Role(v.toInt()) : QAccessible::NoRole;
}

void setAccessibleExpanded(QWidget* widget, std::optional<bool> expanded) {
  installAccessibility();
  widget->setProperty(kExpandedProperty, expanded ? QVariant(*expanded) : QVariant());
}

void setAccessibleChecked(QWidget* widget, std::optional<bool> checked) {
  installAccessibility();
  widget->setProperty(kCheckedProperty, checked ? QVariant(*checked) : QVariant());
}

void setAccessibleHidden(QWidget* widget) {
  installAccessibility();
  widget->setProperty(kHiddenProperty, true);
  if (accessibleRole(widget) == QAccessible::NoRole) {
    setAccessibleRole(widget, QAccessible::Graphic);
  }
}

}  // namespace ui
