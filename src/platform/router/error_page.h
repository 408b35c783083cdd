#pragma once
#include <QString>

class QWidget;

namespace router::detail {

// The router's own page for a location it cannot show ("router-error").
QWidget* buildErrorPage(const QString& location, bool tooManyRedirects);

}  // namespace router::detail
