#pragma once
// A time picker dialog in the 24-hour form whatever the system's setting: hours and minutes
// in two fields with two digits each. Awaitable: the chosen time, or none when dismissed.
#include <QCoro/QCoroTask>
#include <QTime>
#include <optional>

class QObject;
class QWidget;

namespace widgets {

QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial);

// The dialog's content (tests find its fields by the names "time-hour" and "time-minute",
// its buttons by "time-ok" and "time-cancel").
QWidget* timePickerContent(QTime initial, const QObject* context = nullptr);

}  // namespace widgets
