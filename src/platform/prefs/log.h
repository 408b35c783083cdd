#pragma once
#include <QString>

namespace prefs {

// One warning line in the logging category "prefs", so it reads "prefs: <message>".
void log(const QString& message);

}  // namespace prefs
