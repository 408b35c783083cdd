/*
 * Builds the controls and the page frame that the sign-in screens are put together from, with the
 * hooks that run when a screen shows. A screen makes a bar with appBar(), hands it to formPage()
 * and adds its fields to the column it gets back. A missing part travels as null: backButton()
 * returns null without a way to pop, and showWhileCanPop() and appBar() accept it. Buttons take
 * their colours from the theme once, when they are built.
 */
#include "app/features/auth/form_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/features/auth/auth_style.h"
#include "app/widgets/labeled_field.h"
#include "app/widgets/ql_scaffold.h"

namespace auth {

bool isEmailAddress(const QString& trimmed) {
  // The Unicode option makes \s cover spaces beyond ASCII, such as the no-break space. Static, so
  // the pattern is built once.
  static const QRegularExpression re(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                     QRegularExpression::UseUnicodePropertiesOption);
  return re.match(trimmed).hasMatch();
}

QLineEdit* textField(const QString& name, const QString& label, bool obscured, QWidget* parent) {
  auto* field = new widgets::LabeledField(label, parent);
  field->setObjectName(name);
  if (obscured) field->setEchoMode(QLineEdit::Password);
  return field;
}

QPushButton* filledButton(const QString& name, const QString& label, QWidget* parent) {
  const core::Ql ql = core::Ql::of(parent);
  auto* b = new QPushButton(label, parent);
  b->setObjectName(name);
  b->setMinimumHeight(metrics::kFilledButtonMinHeight);
  b->setCursor(Qt::PointingHandCursor);
  // The first arg() fills %1 to %3 with the colours; the next two fill %4 and %5. HexArgb keeps
  // each colour's alpha.
  b->setStyleSheet(QString("QPushButton{background:%1;color:%2;border:none;border-radius:%4px;"
                           "font-weight:800;font-size:%5px}"
                           "QPushButton:disabled{background:%3}")
                       .arg(ql.accent.name(QColor::HexArgb), ql.onAccent.name(QColor::HexArgb),
                            ql.muted.name(QColor::HexArgb))
                       .arg(metrics::kButtonCornerRadius)
                       .arg(metrics::kFilledButtonTextSize));
  return b;
}

QPushButton* textButton(const QString& name, const QString& label, QWidget* parent, bool muted) {
  const core::Ql ql = core::Ql::of(parent);
  auto* b = new QPushButton(label, parent);
  b->setObjectName(name);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  // A focused flat button would otherwise get the platform's grey bevel.
  b->setStyleSheet(
      QString("QPushButton{border:none;background:transparent;color:%1;"
              "font-weight:600;padding:%3px;border-radius:%4px}"
              "QPushButton:focus,QPushButton:pressed{background:%2}")
          .arg((muted ? ql.muted : ql.ink).name(QColor::HexArgb), ql.press().name(QColor::HexArgb))
          .arg(metrics::kTextButtonPadding)
          .arg(metrics::kButtonCornerRadius));
  return b;
}

namespace {

// Runs `onShow` each time the watched widget is shown.
class ShowWatch : public QObject {
 public:
  // A child of the watched widget, so it is destroyed along with it.
  ShowWatch(QWidget* watched, std::function<void()> onShow)
      : QObject(watched), onShow_(std::move(onShow)) {
    watched->installEventFilter(this);
  }
  void setOnShow(std::function<void()> onShow) { onShow_ = std::move(onShow); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show && onShow_) onShow_();
    // The event is only observed; returning true would keep it from the widget.
    return false;
  }

 private:
  std::function<void()> onShow_;
};

}  // namespace

void showWhileCanPop(QWidget* shown, const AuthNav& nav, QWidget* screen) {
  if (!shown) return;
  // Holds a guarded pointer and its own copy of canPop, because it runs again long after the
  // caller's arguments are gone.
  auto update = [p = QPointer<QWidget>(shown), canPop = nav.canPop] {
    if (p) p->setVisible(canPop && canPop());
  };
  // Once now, for a right state from the start, then again at each show.
  update();
  new ShowWatch(screen, update);
}

void focusFirstField(QWidget* screen, QWidget* field) {
  // Created without a callback, because the callback needs the watcher's own pointer to remove it.
  auto* watch = new ShowWatch(screen, {});
  QPointer<QWidget> target(field);
  QPointer<QObject> once(watch);
  watch->setOnShow([target, once] {
    // The first show uses up the watcher even if the field is hidden then and gets no focus.
    if (target && target->isVisible()) target->setFocus(Qt::OtherFocusReason);
    // Deleted later, not at once: this lambda is stored in the watcher and is still running.
    if (once) once->deleteLater();
  });
}

QPushButton* backButton(const QString& name, const AuthNav& nav, QWidget* screen) {
  if (!nav.canPop || !nav.pop) return nullptr;
  // The arrow points the way back, which is to the right in a right-to-left interface.
  const bool rtl = screen->layoutDirection() == Qt::RightToLeft;
  QPushButton* back =
      textButton(name, rtl ? QStringLiteral("\u2192") : QStringLiteral("\u2190"), screen);
  // Copies pop, since `nav` is only a reference to the caller's object.
  QObject::connect(back, &QPushButton::clicked, screen, [pop = nav.pop] { pop(); });
  return back;
}

QWidget* appBar(const QString& title, QPushButton* leading, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName("app-bar");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(metrics::kAppBarPaddingX, metrics::kAppBarPaddingY,
                          metrics::kAppBarPaddingX, metrics::kAppBarPaddingY);
  if (leading) row->addWidget(leading);
  auto* text = new QLabel(title, bar);
  text->setObjectName("app-bar-title");
  // Plain text, so that a title with markup characters is shown as written.
  text->setTextFormat(Qt::PlainText);
  QFont f = text->font();
  f.setPixelSize(metrics::kAppBarTitleSize);
  f.setWeight(QFont::ExtraBold);
  text->setFont(f);
  row->addWidget(text, 1);
  return bar;
}

// The layout given back through `column` belongs to the content widget; the caller fills it but
// must not delete it.
QWidget* formPage(QWidget* bar, QVBoxLayout** column, QWidget* parent) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(metrics::kFormPadding, metrics::kFormPadding, metrics::kFormPadding,
                             metrics::kFormPadding);
  layout->setSpacing(metrics::kFormGap);
  *column = layout;
  auto* scroll = new QScrollArea;
  // Lets the column grow to the viewport, so a stretch in it has room to take; a taller form
  // scrolls.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the fields; the page keys scroll
  scroll->setWidget(content);
  return new widgets::QlScaffold(scroll, bar, nullptr, metrics::kFormMaxWidth, parent);
}

// The label is replaced while busy and not remembered, so the caller passes it each time.
void setBusy(QPushButton* button, const QString& label, bool busy) {
  button->setEnabled(!busy);
  button->setText(busy ? QStringLiteral("…") : label);
  button->setProperty("busy", busy);
}

}  // namespace auth
