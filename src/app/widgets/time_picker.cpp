/*
 * Builds a dialog's content from two wrapping number fields and two buttons, and turns the way it
 * closes into an optional time. The OK button reads both fields at the moment of the click and
 * closes the modal with that time as its result, while cancel dismisses it without one. pickTime
 * awaits that outcome and unwraps it.
 */
#include "app/widgets/time_picker.h"

#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/modal.h"

namespace widgets {
namespace {

// Two digits, wrapping past the ends like a clock face.
class TwoDigits : public QSpinBox {
 public:
  TwoDigits(int max, int value, const QString& name) {
    setObjectName(name);
    setRange(0, max);
    setWrapping(true);
    setValue(value);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(84, 52);
    QFont f = font();
    f.setPixelSize(26);
    f.setWeight(QFont::Bold);
    setFont(f);
    setLayoutDirection(Qt::LeftToRight);
  }

 protected:
  QString textFromValue(int v) const override {
    // At least two places in base 10, filled with zeros: 7 shows as 07.
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
  }
};

}  // namespace

QWidget* timePickerContent(QTime initial, const QObject* context) {
  // An invalid QTime gives -1 for its hour and minute, so such a start becomes 00:00.
  if (!initial.isValid()) initial = QTime(0, 0);
  const l10n::L& l = l10n::L::of();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("time-picker"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(24, 24, 24, 16);
  col->setSpacing(16);
  auto* fields = new QHBoxLayout;
  fields->setSpacing(8);
  auto* hour = new TwoDigits(23, initial.hour(), QStringLiteral("time-hour"));
  auto* minute = new TwoDigits(59, initial.minute(), QStringLiteral("time-minute"));
  auto* colon = new StyledText;
  colon->setBuild([](const core::Ql& q) {
    return QList<Span>{
        {QStringLiteral(":"), ui::TextStyle{.pixelSize = 26, .weight = 700, .color = q.ink}}};
  });
  // Hours stay before minutes in every language.
  auto* clock = new QWidget;
  clock->setLayoutDirection(Qt::LeftToRight);
  auto* clockLine = new QHBoxLayout(clock);
  clockLine->setContentsMargins(0, 0, 0, 0);
  clockLine->addStretch();
  clockLine->addWidget(hour);
  clockLine->addWidget(colon);
  clockLine->addWidget(minute);
  clockLine->addStretch();
  fields->addWidget(clock);
  col->addLayout(fields);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* cancel = new Button(l.cancel(), ButtonKind::text, [box] { ui::dismissModal(box); });
  cancel->setObjectName(QStringLiteral("time-cancel"));
  // The fields sit in the same box as the button, so the captured pointers are good whenever it
  // can be clicked.
  auto* ok = new Button(l.ok(), ButtonKind::filled, [box, hour, minute] {
    ui::closeModal(box, QVariant::fromValue(QTime(hour->value(), minute->value())));
  });
  ok->setObjectName(QStringLiteral("time-ok"));
  actions->addWidget(cancel);
  actions->addWidget(ok);
  col->addLayout(actions);
  return box;
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial) {
  QWidget* content = timePickerContent(initial, parent);
  auto shown = ui::showDialog(parent, content);
  // Neither parent nor content is used after this suspension, as the dialog may be gone by the
  // time the coroutine resumes.
  const std::optional<QVariant> result = co_await std::move(shown);
  co_return ui::resultAs<QTime>(result);
}

}  // namespace widgets
