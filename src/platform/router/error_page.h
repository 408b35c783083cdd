#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace router::detail {

// The router's own page for a location it cannot show ("router-error"): the reason in plain
// text, and a way back (a back button, Escape and Alt+Left) that runs `back`.
QWidget* buildErrorPage(const QString& location, bool tooManyRedirects, std::function<void()> back);

}  // namespace router::detail
