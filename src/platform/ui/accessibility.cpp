#include "platform/ui/accessibility.h"

#include <QAccessibleWidget>

#include "platform/ui/tap_target.h"
#include "platform/ui/text_block.h"

namespace ui {
namespace {

// The name a target reads: its accessible name, else the texts inside it.
QString innerText(const QWidget* w) {
  QStringList parts;
  for (const TextBlock* t : w->findChildren<const TextBlock*>()) {
    if (!t->text().isEmpty()) parts << t->text();
  }
  return parts.join(QLatin1Char(' '));
}

class TextBlockAccessible : public QAccessibleWidget {
 public:
  explicit TextBlockAccessible(TextBlock* w)
      : QAccessibleWidget(w, w->isHeading() ? QAccessible::Heading : QAccessible::StaticText) {}

  QAccessible::Role role() const override {
    return block()->isHeading() ? QAccessible::Heading : QAccessible::StaticText;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = block()->accessibleName();
      return name.isEmpty() ? block()->text() : name;
    }
    return QAccessibleWidget::text(t);
  }

 private:
  TextBlock* block() const { return static_cast<TextBlock*>(widget()); }
};

class TapTargetAccessible : public QAccessibleWidget {
 public:
  explicit TapTargetAccessible(TapTarget* w) : QAccessibleWidget(w, QAccessible::Button) {}

  QAccessible::Role role() const override {
    switch (target()->role()) {
      case TapTarget::Role::link: return QAccessible::Link;
      case TapTarget::Role::heading: return QAccessible::Heading;
      case TapTarget::Role::button: break;
    }
    return QAccessible::Button;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = target()->accessibleName();
      return name.isEmpty() ? innerText(target()) : name;
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.pressed = target()->isPressed();
    s.selectable = true;
    s.selected = target()->isSelected();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      target()->activate();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  TapTarget* target() const { return static_cast<TapTarget*>(widget()); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  if (auto* t = qobject_cast<TapTarget*>(object)) return new TapTargetAccessible(t);
  if (auto* b = qobject_cast<TextBlock*>(object)) return new TextBlockAccessible(b);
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

}  // namespace ui
