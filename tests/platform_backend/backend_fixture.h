/*
 * Lets plain test code drive client coroutines and gives backend tests a client wired to a fake
 * server. wait() wraps a task in catching(), runs the event loop until it ends and rethrows what
 * was caught, so asynchronous failures work with EXPECT_THROW and ordinary try blocks. Sessions go
 * to a map that tests can inspect.
 */
#pragma once
// A client talking over real HTTP to an in-process fake backend.
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <QHash>

#include "fake_backend.h"
#include "platform/backend/client.h"

namespace backendtest {

using Json = nlohmann::ordered_json;

// QCoro::waitFor never returns when the task throws, so the error is carried out by hand.
template <typename T>
QCoro::Task<T> catching(QCoro::Task<T> task, std::exception_ptr* error) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
    } else {
      co_return co_await std::move(task);
    }
  } catch (...) {
    *error = std::current_exception();
  }
  // Reached for a value task only after an exception. T must be default-constructible, but the
  // value is never seen, as wait() rethrows first.
  if constexpr (!std::is_void_v<T>) co_return T{};
}

template <typename T>
T wait(QCoro::Task<T> task) {
  // Lives in this frame, which stays put while waitFor blocks, so the pointer given to the
  // coroutine remains valid.
  std::exception_ptr error;
  if constexpr (std::is_void_v<T>) {
    QCoro::waitFor(catching(std::move(task), &error));
    if (error) std::rethrow_exception(error);
  } else {
    T result = QCoro::waitFor(catching(std::move(task), &error));
    if (error) std::rethrow_exception(error);
    return result;
  }
}

class MemoryStorage : public backend::SessionStorage {
 public:
  std::optional<QString> get(const QString& key) override {
    if (!values.contains(key)) return std::nullopt;
    return values.value(key);
  }
  void set(const QString& key, const QString& value) override { values.insert(key, value); }
  void remove(const QString& key) override { values.remove(key); }
  QHash<QString, QString> values;
};

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listen());
    backend::Config config;
    // The extra slash makes every test also check that joining paths does not double it: requests
    // still arrive at "/rest/v1/...".
    config.url = server.url() + "/";
    config.anonKey = "anon-key";
    client = std::make_unique<backend::Client>(config, &storage);
  }

  template <typename T>
  static T run(QCoro::Task<T> task) {
    return wait(std::move(task));
  }
  Json run(const backend::Query& query) { return wait(query.exec()); }

  fakebackend::Request last() const {
    const auto r = server.lastRequest();
    // EXPECT does not stop the test, so an empty request is returned when none was received.
    EXPECT_TRUE(r.has_value());
    return r.value_or(fakebackend::Request{});
  }

  fakebackend::FakeBackend server;
  MemoryStorage storage;
  std::unique_ptr<backend::Client> client;
};

inline QStringList ids(const Json& rows) {
  QStringList out;
  // A row without an id becomes an empty string, so it still counts in the comparison.
  for (const Json& row : rows) out.append(QString::fromStdString(row.value("id", "")));
  return out;
}

}  // namespace backendtest
