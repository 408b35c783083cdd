#pragma once
// Typed failures of backend calls. Both derive from backend::Error so a caller that only
// needs "it failed" catches one type.
#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

namespace backend {

class Error : public std::exception {
 public:
  explicit Error(QString message) : message_(std::move(message)), what_(message_.toStdString()) {}
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  QString message_;
  std::string what_;
};

// The backend answered with an error status. Fields come from the JSON error body
// (PostgREST: code, message, details, hint; functions: message or error), else the status text.
class BackendError : public Error {
 public:
  BackendError(int status, QString code, QString message, QString details = {}, QString hint = {})
      : Error(std::move(message)),
        status_(status),
        code_(std::move(code)),
        details_(std::move(details)),
        hint_(std::move(hint)) {}
  int status() const { return status_; }
  const QString& code() const { return code_; }
  const QString& details() const { return details_; }
  const QString& hint() const { return hint_; }
  // The decoded error body (null when there was none or it was not JSON): a function's
  // refusal carries its own fields there.
  const nlohmann::ordered_json& body() const { return body_; }
  void setBody(nlohmann::ordered_json body) { body_ = std::move(body); }

 private:
  int status_;
  QString code_;
  QString details_;
  QString hint_;
  nlohmann::ordered_json body_;
};

// No answer: the connection failed or closed, or the time limit passed.
class NetworkError : public Error {
 public:
  NetworkError(QString message, bool timedOut) : Error(std::move(message)), timedOut_(timedOut) {}
  bool timedOut() const { return timedOut_; }

 private:
  bool timedOut_;
};

}  // namespace backend
