#pragma once
// One blocking JSON call to the sample backend, for the tests of its procedures.
#include <QString>
#include <nlohmann/json.hpp>

struct HttpAnswer {
  int status = 0;
  nlohmann::ordered_json body;  // null when the body is empty or not JSON
};

// POSTs `body` as JSON to base + path and waits for the answer (at most 5 s).
// `bearer`, when given, is sent as the request's access token (with an anonymous key).
HttpAnswer postJson(const QString& base, const QString& path, const nlohmann::ordered_json& body,
                    const QString& bearer = {});
