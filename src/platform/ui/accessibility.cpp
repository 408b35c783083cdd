/*
 * Answers accessibility tools for widgets that paint themselves. The setters store roles and
 * states as properties on the widget and install the factory, which Qt calls to get an interface
 * for an object. The factory gives an AccessibleParts widget an interface with one child per
 * painted part, gives tap targets, text blocks and marked widgets a single one, and leaves other
 * objects to Qt. Roles, texts and states are read from the widget on each query, so the interfaces
 * hold no copy that could go stale.
 */
#include "platform/ui/accessibility.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <vector>

#include "platform/ui/tap_target.h"
#include "platform/ui/text_block.h"

namespace ui {
namespace {

// Dynamic properties live and die with their widget, so no table has to be kept here. A missing
// one means "not set", which the readers tell apart from a stored false.
constexpr char kRoleProperty[] = "qlAccessibleRole";
constexpr char kHiddenProperty[] = "qlAccessibleHidden";
constexpr char kExpandedProperty[] = "qlAccessibleExpanded";
constexpr char kCheckedProperty[] = "qlAccessibleChecked";

// The name a target reads: its accessible name, else the texts inside it.
QString innerText(const QWidget* w) {
  // Blocks are found at any depth. Empty ones are skipped so that they add no stray spaces:
  // "Home", "" and "News" read as "Home News".
  QStringList parts;
  for (const TextBlock* t : w->findChildren<const TextBlock*>()) {
    if (!t->text().isEmpty()) parts << t->text();
  }
  return parts.join(QLatin1Char(' '));
}

// What was set on the widget wins over what its class suggests; QAccessibleWidget answers whatever
// neither decides.
class WidgetAccessible : public QAccessibleWidget {
 public:
  explicit WidgetAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}

  // The Client role given to the constructor remains only for a widget with neither a set role nor
  // a TextBlock's own.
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
      // A selected target counts as selectable even when it takes no tap, so that it never reports
      // selected without selectable.
      s.selectable = tap->isTappable() || tap->isSelected();
      s.selected = tap->isSelected();
    }
    if (role() == QAccessible::Link) s.linked = true;
    if (widget()->property(kHiddenProperty).toBool()) s.invisible = true;
    // Validity, not the value, decides whether this is a toggle: a stored false gives checkable
    // but unchecked, no property gives neither.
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
    // Tappability is tested again here because a tool may act on names it read before the target
    // stopped being tappable.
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

// One painted part of a widget: no object of its own, so it asks its widget for everything.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PartAccessible(QWidget* widget, AccessibleParts* parts, int index)
      : widget_(widget), parts_(parts), index_(index) {}

  // The widget comes first: `parts_` is the same object under another type and dangles once the
  // widget is gone. The index is checked on each call because the part count can drop while a tool
  // still holds this child.
  bool isValid() const override { return widget_ && index_ < parts_->accessiblePartCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
  QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return widget_ ? QAccessible::queryAccessibleInterface(widget_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? part().text : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = part().rect;
    // Tools expect screen coordinates: with the widget at (100, 200), a part at (10, 20) is
    // reported at (110, 220), its size unchanged.
    return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return isValid() ? part().role : QAccessible::NoRole; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.invisible = !widget_->isVisible();
    if (pressable()) {
      s.focusable = true;
      // The widget has one keyboard focus for all its parts, so the index decides which part
      // reports it.
      s.focused = widget_->hasFocus() && parts_->accessibleFocusPart() == index_;
      s.linked = role() == QAccessible::Link;
    }
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    // Plain texts offer no action interface, so tools don't present them as something to press.
    return t == QAccessible::ActionInterface && pressable()
               ? static_cast<QAccessibleActionInterface*>(this)
               : nullptr;
  }
  QStringList actionNames() const override {
    return pressable() ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& name) override {
    if (name == pressAction() && pressable()) parts_->pressAccessiblePart(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  AccessibleParts::Part part() const { return parts_->accessiblePart(index_); }
  // A child whose index is past the end has NoRole, so it is not pressable either and no press
  // reaches the widget for a part that is gone.
  bool pressable() const {
    const QAccessible::Role r = role();
    return r == QAccessible::Link || r == QAccessible::Button;
  }

  QPointer<QWidget> widget_;
  AccessibleParts* parts_;
  int index_;
};

// A widget that paints its parts: one child per part, made when first asked for and kept,
// since tools hold on to the children they were given.
class PartsAccessible : public QAccessibleWidget {
 public:
  PartsAccessible(QWidget* w, AccessibleParts* parts)
      : QAccessibleWidget(w, QAccessible::Grouping), parts_(parts) {}
  // Deleting through QAccessible also drops the ids under which child() registered the parts.
  ~PartsAccessible() override {
    for (PartAccessible* c : children_)
      if (c) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(c));
  }

  QAccessible::Role role() const override {
    const QAccessible::Role set = accessibleRole(widget());
    return set != QAccessible::NoRole ? set : QAccessibleWidget::role();
  }
  int childCount() const override { return parts_->accessiblePartCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Slots are made up to the index asked for: asking for part 3 first gives four slots, of which
    // 0 to 2 stay null until needed.
    if (size_t(index) >= children_.size()) children_.resize(size_t(index) + 1, nullptr);
    if (!children_[size_t(index)]) {
      auto* c = new PartAccessible(widget(), parts_, index);
      // A part has no QObject to be found by, so it must be registered to get the id that events
      // and the destructor use.
      QAccessible::registerAccessibleInterface(c);
      children_[size_t(index)] = c;
    }
    return children_[size_t(index)];
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    for (size_t i = 0; i < children_.size(); ++i)
      if (children_[i] == c) return int(i);
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    // Where parts overlap, the lowest index wins, and only the part that is hit gets an interface.
    for (int i = 0; i < childCount(); ++i)
      if (parts_->accessiblePart(i).rect.contains(at)) return child(i);
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const int focused = parts_->accessibleFocusPart();
    if (widget()->hasFocus() && focused >= 0) return child(focused);
    return QAccessibleWidget::focusChild();
  }

 private:
  AccessibleParts* parts_;
  // Mutable because the const child() fills it on demand. It doesn't shrink with the part count:
  // surplus children stay and report themselves invalid.
  mutable std::vector<PartAccessible*> children_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  // This test comes before the others, since a parts widget that also has a role set would
  // otherwise lose its children. AccessibleParts is no QObject, hence the dynamic_cast.
  if (auto* parts = dynamic_cast<AccessibleParts*>(w)) return new PartsAccessible(w, parts);
  if (qobject_cast<TapTarget*>(w) || qobject_cast<TextBlock*>(w) ||
      w->property(kRoleProperty).isValid() || w->property(kHiddenProperty).isValid() ||
      w->property(kCheckedProperty).isValid()) {
    return new WidgetAccessible(w);
  }
  return nullptr;
}

}  // namespace

void installAccessibility() {
  // The initializer runs on the first call only, so every setter can call this freely.
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

void notifyPartFocus(QWidget* widget, int index) {
  // Without a tool listening nothing is made: a long page would keep an interface per row.
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* w = QAccessible::queryAccessibleInterface(widget);
  // For a parts widget, child() makes the part if needed and returns null for -1 or an index past
  // the end; then no event is sent.
  if (QAccessibleInterface* part = w ? w->child(index) : nullptr) {
    QAccessibleEvent event(part, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }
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
  // An invalid QVariant removes the property, so state() reports neither expanded nor collapsed.
  widget->setProperty(kExpandedProperty, expanded ? QVariant(*expanded) : QVariant());
}

void setAccessibleChecked(QWidget* widget, std::optional<bool> checked) {
  installAccessibility();
  widget->setProperty(kCheckedProperty, checked ? QVariant(*checked) : QVariant());
}

void setAccessibleHidden(QWidget* widget) {
  installAccessibility();
  widget->setProperty(kHiddenProperty, true);
  // A role set earlier is kept, and one set later replaces Graphic.
  if (accessibleRole(widget) == QAccessible::NoRole) {
    setAccessibleRole(widget, QAccessible::Graphic);
  }
}

}  // namespace ui
