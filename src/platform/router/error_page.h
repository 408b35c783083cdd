#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace router::detail {

// The router's own page for a location it cannot show ("router-error"): the reason in plain
// text, and a back button that runs `back` (the back keys run it through Router::back).
QWidget* buildErrorPage(const QString& location, bool tooManyRedirects, std::function<void()> back);

}  // namespace router::detail
