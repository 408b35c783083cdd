#pragma once
// The text of a caught error, for the debug log.
#include <QString>
#include <exception>

namespace services {

inline QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace services
