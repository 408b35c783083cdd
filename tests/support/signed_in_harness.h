#pragma once
// The harness with the in-process auth service, in the Seoul zone of the sample data: the
// base of the tests that sign an account in.
#include <gtest/gtest.h>
#include <QTimeZone>

#include <memory>

#include "app/data/auth/auth.h"
#include "app_harness.h"
#include "fake_auth.h"
#include "platform/intl/local_zone.h"
#include "repo_fixture.h"

namespace testsupport {

class SignedInHarness : public ::testing::Test, public AppHarness {
 protected:
  void SetUp() override {
    intl::setLocalZone(QTimeZone("Asia/Seoul"));
    startHarness();
    authServer = std::make_unique<fakebackend::FakeAuth>(*fake);
  }
  void TearDown() override {
    stopHarness();
    intl::setLocalZone(std::nullopt);
  }

  void signIn(const QString& email = QStringLiteral("ann@example.org")) {
    if (!authServer->hasUser(email)) authServer->addUser(email, "password-1");
    testdata::run(container->notifier(data::authProvider).signInWithEmail(email, "password-1"));
  }

  std::unique_ptr<fakebackend::FakeAuth> authServer;
};

}  // namespace testsupport
