/*
 * Each factory fills only what its kind carries, and the private constructor leaves these three as
 * the way to build an answer from parts.
 */
#include "platform/services/method_result.h"

namespace services {

MethodResult::MethodResult(Kind kind, QVariant value, QString code, QString message)
    : kind_(kind), value_(std::move(value)), code_(std::move(code)), message_(std::move(message)) {}

MethodResult MethodResult::success(QVariant value) {
  return MethodResult(Kind::Success, std::move(value), {}, {});
}

MethodResult MethodResult::error(QString code, QString message, QVariant details) {
  // Details share the value slot, so isSuccess() must tell them apart.
  return MethodResult(Kind::Error, std::move(details), std::move(code), std::move(message));
}

MethodResult MethodResult::notImplemented() {
  return MethodResult(Kind::NotImplemented, {}, {}, {});
}

}  // namespace services
