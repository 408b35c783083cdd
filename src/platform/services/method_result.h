#pragma once
// What a method-channel handler answers: a value, an error, or "not implemented".
#include <QString>
#include <QVariant>

namespace services {

class MethodResult {
 public:
  enum class Kind { Success, Error, NotImplemented };

  static MethodResult success(QVariant value = {});
  static MethodResult error(QString code, QString message = {}, QVariant details = {});
  static MethodResult notImplemented();

  Kind kind() const { return kind_; }
  bool isSuccess() const { return kind_ == Kind::Success; }
  const QVariant& value() const { return value_; }  // the value, or the error's details
  const QString& code() const { return code_; }
  const QString& message() const { return message_; }
  const QVariant& details() const { return value_; }

 private:
  MethodResult(Kind kind, QVariant value, QString code, QString message);
  Kind kind_;
  QVariant value_;
  QString code_;
  QString message_;
};

}  // namespace services
