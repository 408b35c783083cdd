/*
 * Checks calls made over named channels, where a handler set on one channel object answers calls
 * made on another with the same name and registry. callNow() turns the coroutine call into a plain
 * one: capture() awaits the answer and stores the value or the exception, and callNow() returns or
 * rethrows it. That works because the handlers here answer without suspending. Each test has its
 * own ChannelRegistry, so handlers do not leak from one to the next.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QVariantMap>

#include "platform/services/channel_registry.h"
#include "platform/services/errors.h"
#include "platform/services/method_channel.h"

namespace services {
namespace {

// Method and arguments are taken by value to live in the coroutine frame, while value and error
// refer to the caller's variables. Catching everything keeps the exception's own type, so callers
// can tell MethodError from MissingPluginError after the rethrow.
QCoro::Task<> capture(const MethodChannel& channel, QString method, QVariant args, QVariant& value,
                      std::exception_ptr& error) {
  try {
    value = co_await channel.invokeMethod(std::move(method), std::move(args));
  } catch (...) {
    error = std::current_exception();
  }
}

// Runs a call (handlers answer within it) and hands back its value or rethrows its error.
QVariant callNow(const MethodChannel& channel, const QString& method, QVariant args = {}) {
  QVariant value;
  std::exception_ptr error;
  auto task = capture(channel, method, std::move(args), value, error);
  // value and error are locals of this function that the coroutine writes to, so the call has to
  // be finished before they are read and before this returns.
  EXPECT_TRUE(task.isReady());
  if (error) std::rethrow_exception(error);
  return value;
}

TEST(MethodChannelTest, AnswersValueErrorAndNotImplemented) {
  ChannelRegistry channels;
  MethodChannel host(QStringLiteral("demo"), &channels);
  QString seenMethod;
  QVariant seenArgs;
  host.setMethodCallHandler([&](const QString& method, const QVariant& args) {
    seenMethod = method;
    seenArgs = args;
    if (method == QLatin1String("echo")) return MethodResult::success(args);
    if (method == QLatin1String("fail")) {
      return MethodResult::error(QStringLiteral("E1"), QStringLiteral("broken"), 42);
    }
    return MethodResult::notImplemented();
  });
  // A second object with the same name reaches the handler set through host: the name and the
  // registry link them, not the object.
  MethodChannel app(QStringLiteral("demo"), &channels);

  const QVariantMap args{{QStringLiteral("k"), true}};
  EXPECT_EQ(callNow(app, QStringLiteral("echo"), args), QVariant(args));
  EXPECT_EQ(seenMethod, QStringLiteral("echo"));
  EXPECT_EQ(seenArgs, QVariant(args));
  EXPECT_FALSE(callNow(app, QStringLiteral("echo")).isValid());  // null answer

  try {
    callNow(app, QStringLiteral("fail"));
    // Without this line a call that returns normally would skip the catch block and the test would
    // pass.
    FAIL() << "no error";
  } catch (const MethodError& e) {
    EXPECT_EQ(e.kind(), MethodError::Kind::Error);
    EXPECT_EQ(e.code(), QStringLiteral("E1"));
    EXPECT_EQ(e.message(), QStringLiteral("broken"));
    // The details travel as a QVariant, so the int 42 given to the error comes back as an int.
    EXPECT_EQ(e.details(), QVariant(42));
  }
  try {
    callNow(app, QStringLiteral("other"));
    FAIL() << "no error";
  } catch (const MethodError& e) {
    EXPECT_TRUE(e.isNotImplemented());
  }
}

TEST(MethodChannelTest, ChannelWithoutHandlerIsMissingPlugin) {
  ChannelRegistry channels;
  MethodChannel widget(QStringLiteral("quillet/widget"), &channels);
  try {
    callNow(widget, QStringLiteral("forgetKey"));
    FAIL() << "no error";
  } catch (const MissingPluginError& e) {
    EXPECT_EQ(e.channel(), QStringLiteral("quillet/widget"));
    EXPECT_EQ(e.method(), QStringLiteral("forgetKey"));
  }
  // Another channel's handler does not answer it, and removing a handler makes it missing.
  MethodChannel other(QStringLiteral("login_item"), &channels);
  // This handler answers any method with success, so the miss below can only come from the channel
  // name.
  other.setMethodCallHandler(
      [](const QString&, const QVariant&) { return MethodResult::success(true); });
  EXPECT_THROW(callNow(widget, QStringLiteral("forgetKey")), MissingPluginError);
  // An empty function removes the handler; the same channel then reports a missing plugin and not
  // an unimplemented method.
  other.setMethodCallHandler({});
  EXPECT_THROW(callNow(other, QStringLiteral("x")), MissingPluginError);
}

TEST(MethodChannelTest, ThrowingHandlerAnswersAsError) {
  ChannelRegistry channels;
  MethodChannel channel(QStringLiteral("demo"), &channels);
  // The return type is spelled out because a lambda that only throws would be deduced to return
  // void. The exception must reach the caller as a MethodError that carries the what() text.
  channel.setMethodCallHandler([](const QString&, const QVariant&) -> MethodResult {
    throw std::runtime_error("disk gone");
  });
  try {
    callNow(channel, QStringLiteral("m"));
    FAIL() << "no error";
  } catch (const MethodError& e) {
    EXPECT_EQ(e.kind(), MethodError::Kind::Error);
    EXPECT_EQ(e.message(), QStringLiteral("disk gone"));
  }
}

TEST(MethodChannelTest, AwaitedFromCoroutineRethrowsThere) {
  ChannelRegistry channels;
  MethodChannel channel(QStringLiteral("quillet/widget"), &channels);
  // The error has to arrive at the co_await, inside this try block, for the coroutine to choose
  // its own answer.
  auto caller = [&]() -> QCoro::Task<QString> {
    try {
      co_await channel.invokeMethod(QStringLiteral("forgetKey"));
      co_return QStringLiteral("answered");
    } catch (const MissingPluginError&) {
      co_return QStringLiteral("missing");
    }
  };
  QString outcome;
  // The lambda object, which holds the captures, is gone at the end of this statement. The
  // coroutine has to finish within the call, and it does because the missing handler is reported
  // without suspending.
  auto task = [&]() -> QCoro::Task<> { outcome = co_await caller(); }();
  EXPECT_EQ(outcome, QStringLiteral("missing"));
}

}  // namespace
}  // namespace services
