/*
 * Follows the process-wide registry from empty through filled and back to empty: a clock, a
 * channel handler and an initial link are put in, and clear() must remove all three. The registry
 * is a single shared object, so the first check needs it empty and the final clear() leaves it so
 * for other tests.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/services/method_channel.h"
#include "platform/services/registry.h"
#include "platform/services/system_clock.h"

namespace services {
namespace {

TEST(RegistryTest, HoldsServicesChannelsAndLinksUntilCleared) {
  Registry& registry = Registry::instance();
  EXPECT_EQ(&registry, &Registry::instance());
  EXPECT_EQ(registry.clock(), nullptr);

  auto clock = std::make_shared<SystemClock>();
  registry.setClock(clock);
  EXPECT_EQ(registry.clock(), clock.get());

  // A channel made without a registry lives in the process-wide one.
  MethodChannel(QStringLiteral("login_item"))
      .setMethodCallHandler(
          [](const QString&, const QVariant&) { return MethodResult::success(); });
  // The channel object was a temporary and is already gone; the handler stays in the registry.
  EXPECT_TRUE(registry.channels().hasHandler(QStringLiteral("login_item")));

  registry.appLinks().setInitialLink(QUrl(QStringLiteral("quillet://open/ranking")));
  // The spy starts after the initial link is set, so it counts just what deliver() sends.
  QSignalSpy spy(&registry.appLinks(), &AppLinks::linkReceived);
  registry.appLinks().deliver(QUrl(QStringLiteral("quillet://event/7")));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toUrl(), QUrl(QStringLiteral("quillet://event/7")));

  registry.clear();
  EXPECT_EQ(registry.clock(), nullptr);
  EXPECT_FALSE(registry.channels().hasHandler(QStringLiteral("login_item")));
  EXPECT_FALSE(registry.appLinks().initialLink().has_value());
}

}  // namespace
}  // namespace services
