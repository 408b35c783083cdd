#pragma once
// Typed failures of the platform services and method channels.
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace services {

// A service or a channel's handler answered with an error (code, message, details).
class ServiceError : public std::runtime_error {
 public:
  ServiceError(QString code, QString message = {}, QVariant details = {});
  const QString& code() const { return code_; }
  const QString& message() const { return message_; }
  const QVariant& details() const { return details_; }

 private:
  QString code_;
  QString message_;
  QVariant details_;
};

// The answer of a method call that was an error, or "not implemented".
class MethodError : public ServiceError {
 public:
  enum class Kind { Error, NotImplemented };
  MethodError(Kind kind, QString code, QString message = {}, QVariant details = {});
  static MethodError notImplemented(const QString& channel, const QString& method);
  Kind kind() const { return kind_; }
  bool isNotImplemented() const { return kind_ == Kind::NotImplemented; }

 private:
  Kind kind_;
};

// No handler is registered for the channel at all.
class MissingPluginError : public std::runtime_error {
 public:
  MissingPluginError(QString channel, QString method);
  const QString& channel() const { return channel_; }
  const QString& method() const { return method_; }

 private:
  QString channel_;
  QString method_;
};

}  // namespace services
