// The kept session: restored at start, written on change, announced by sessionChanged.
#include <QSignalSpy>

#include "backend_fixture.h"

namespace backendtest {
namespace {

// The null avatar shows whether a null member of the metadata survives storage instead of being
// lost on the way.
backend::Session sampleSession() {
  backend::Session s;
  s.accessToken = "at";
  s.refreshToken = "rt";
  s.expiresAt = 1700000000;
  s.user.id = "u1";
  s.user.email = "a@example.org";
  s.user.metadata = {{"name", "A"}, {"avatar", nullptr}};
  return s;
}

TEST_F(BackendTest, SessionIsKeptAndRestored) {
  QSignalSpy changed(client.get(), &backend::Client::sessionChanged);
  client->setSession(sampleSession());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(client->currentUserId(), "u1");
  const QString key = client->config().sessionKey;
  ASSERT_TRUE(storage.values.contains(key));

  client->setSession(sampleSession());  // the same session again: no signal
  EXPECT_EQ(changed.count(), 1);

  // This second client shares only the config and the storage with the first, so whatever session
  // it ends up with must have come from the kept text.
  backend::Client restored(client->config(), &storage);
  // The spy is attached before initialize(), or the signal sent during the restore would go
  // uncounted.
  QSignalSpy restoredChanged(&restored, &backend::Client::sessionChanged);
  wait(restored.initialize());
  ASSERT_TRUE(restored.currentSession().has_value());
  EXPECT_TRUE(*restored.currentSession() == sampleSession());
  // Comparing the dumped text also pins the order of the keys and the explicit null.
  EXPECT_EQ(restored.currentSession()->user.metadata.dump(), R"({"name":"A","avatar":null})");
  EXPECT_EQ(restoredChanged.count(), 1);

  // Clearing counts as a change: one signal for the first set, none for the repeat, one here, so
  // two. The stored entry goes away altogether rather than staying as an empty value.
  client->setSession(std::nullopt);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_TRUE(client->currentUserId().isEmpty());
  EXPECT_FALSE(storage.values.contains(key));
}

TEST_F(BackendTest, BrokenKeptSessionIsDropped) {
  const char* broken[] = {"{not json",
                          R"({"access_token": 5, "user": {"id": "u"}})",
                          R"({"access_token": "a"})",
                          R"([])",
                          R"({"access_token": "a", "expires_at": 1e400, "user": {"id": "u"}})",
                          R"({"access_token": "a", "user": {"id": "u", "user_metadata": )"
                          R"([[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[)"};
  for (const char* text : broken) {
    // The entry is put back on each pass, because the client of the pass before must have removed
    // it.
    storage.values.insert(client->config().sessionKey, text);
    backend::Client fresh(client->config(), &storage);
    QSignalSpy changed(&fresh, &backend::Client::sessionChanged);
    wait(fresh.initialize());
    EXPECT_FALSE(fresh.currentSession().has_value()) << text;
    // Nothing was restored, so listeners must not hear of a change from signed out to signed out.
    EXPECT_EQ(changed.count(), 0) << text;
    EXPECT_FALSE(storage.values.contains(client->config().sessionKey)) << text;
  }
}

}  // namespace
}  // namespace backendtest
