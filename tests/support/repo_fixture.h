#pragma once
// A Repo over a real HTTP client talking to the in-process fake backend, in the one harness.
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "app/data/repo.h"
#include "app_harness.h"
#include "fake_backend.h"
#include "platform/backend/client.h"
#include "spin.h"

namespace testdata {

using data::Json;

inline QString uid(int n) {
  return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

inline Json eventRow(int n, Json extra = Json::object()) {
  Json row{{"id", uid(n).toStdString()},
           {"title", "사건 " + std::to_string(n)},
           {"last_update_at", "2025-01-01T00:00:00Z"},
           {"countries", Json::array({"KR"})}};
  row.update(extra);
  return row;
}

// Runs the event loop until the condition holds or 5 s pass.
using testsupport::spinUntil;

template <class T>
struct Outcome {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
};

template <class T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
  try {
    if constexpr (std::is_void_v<T>)
      co_await std::move(task);
    else
      out->value.emplace(co_await std::move(task));
  } catch (...) {
    out->error = std::current_exception();
  }
  out->done = true;
}

// Awaits a task in the event loop and rethrows its failure (QCoro::waitFor does not). The
// deadline only tells a task that never ends from one that ends; a task that parses a large
// answer gives a longer one, as it may share its core with other work.
template <class T>
T run(QCoro::Task<T> task, int deadlineMs = 5000) {
  using V = std::conditional_t<std::is_void_v<T>, bool, T>;
  if constexpr (std::is_void_v<T>) {
    auto out = std::make_shared<Outcome<bool>>();
    auto wrap = [](QCoro::Task<> t, std::shared_ptr<Outcome<bool>> o) -> QCoro::Task<> {
      try {
        co_await std::move(t);
      } catch (...) {
        o->error = std::current_exception();
      }
      o->done = true;
    };
    wrap(std::move(task), out);
    if (!spinUntil([&] { return out->done; }, deadlineMs))
      throw std::runtime_error("task did not finish");
    if (out->error) std::rethrow_exception(out->error);
  } else {
    auto out = std::make_shared<Outcome<V>>();
    capture<T>(std::move(task), out);
    if (!spinUntil([&] { return out->done; }, deadlineMs))
      throw std::runtime_error("task did not finish");
    if (out->error) std::rethrow_exception(out->error);
    return std::move(*out->value);
  }
}

// The one harness with a bare Repo over its client, for the data layer's own tests.
class RepoFixture : public testsupport::AppHarness {
 public:
  RepoFixture() {
    startHarness();
    repo = std::make_unique<data::Repo>(*client, [this] { return settings; });
  }
  ~RepoFixture() {
    repo.reset();
    stopHarness();
  }

  QList<fakebackend::Request> calls(const QString& path) const { return fake->requestsTo(path); }

  // The providers' content language and country.
  void setContent(const QString& lang, const QString& country) {
    container->set(data::contentSettingsProvider, data::ContentSettings{lang, country});
  }

  data::ContentSettings settings{"ko", "KR"};
  std::unique_ptr<data::Repo> repo;
};

}  // namespace testdata
