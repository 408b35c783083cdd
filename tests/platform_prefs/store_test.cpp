/*
 * Checks prefs::Store against real files in a temporary folder. A typical test changes values
 * through one store, waits for the returned task with run(), then opens a second store on the same
 * path, so the assertion covers what reached the file and not what the first store holds in
 * memory. Other tests plant raw bytes or stale files first and look at what load() makes of them,
 * including what it logs and which files it leaves beside the store.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <limits>

#include "platform/prefs/store.h"
#include "test_util.h"

namespace {

using prefs::Store;
using prefs_test::run;

class StoreTest : public ::testing::Test {
 protected:
  QString path() const { return dir_.path() + "/quillet/prefs.json"; }
  // Each call gives an independent store, loaded from whatever is on disk at that moment. Tests
  // use it as a reopen, sometimes while an earlier store on the same path is still alive, so
  // writes must have been awaited first.
  std::unique_ptr<Store> open() {
    auto store = std::make_unique<Store>(path());
    store->load();
    return store;
  }
  // A file that cannot be opened and an empty file both give an empty array.
  QByteArray fileBytes() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The folder is made first because QFile creates files but not folders. The bytes are flushed
  // when f closes at the end of the function. A failed ASSERT here leaves this helper only, not
  // the calling test.
  void writeFile(const QByteArray& bytes) {
    QDir().mkpath(dir_.path() + "/quillet");
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static mode_t modeOf(const QString& p) {
    struct stat st {};
    ::stat(QFile::encodeName(p).constData(), &st);
    // The mask drops the file type bits, leaving permissions that compare directly with values
    // such as 0600.
    return st.st_mode & 0777;
  }

  QTemporaryDir dir_;
};

TEST_F(StoreTest, KeepsTextsIntegersAndBooleansApartAcrossReopen) {
  {
    // The block ends this store's life before the next one opens the file.
    auto store = open();
    EXPECT_TRUE(store->keys().isEmpty());
    run(store->setString("text", "1"));
    run(store->setInt("int", 1));
    run(store->setBool("bool", true));
    run(store->setInt("big", std::numeric_limits<qint64>::max()));
    run(store->setInt("negative", std::numeric_limits<qint64>::min()));
    // Above the 32-bit signed range: the literal is unsigned, so it widens to 4288444988 and must
    // not come back negative.
    run(store->setInt("accent", 0xFF9C7A3C));
    run(store->setString("unicode", u"대한민국 Côte d’Ivoire"_qs));
  }
  auto store = open();
  // Insertion order survives the reopen; sorted keys would start with "accent".
  EXPECT_EQ(store->keys(),
            (QStringList{"text", "int", "bool", "big", "negative", "accent", "unicode"}));
  EXPECT_EQ(store->getString("text"), "1");
  // No getter converts: the text "1" is not an integer, and the integer 1 is neither a text nor
  // true.
  EXPECT_EQ(store->getInt("text"), std::nullopt);
  EXPECT_EQ(store->getInt("int"), 1);
  EXPECT_EQ(store->getString("int"), std::nullopt);
  EXPECT_EQ(store->getBool("int"), std::nullopt);
  EXPECT_EQ(store->getBool("bool"), true);
  EXPECT_EQ(store->getInt("bool"), std::nullopt);
  EXPECT_EQ(store->getInt("big"), std::numeric_limits<qint64>::max());
  EXPECT_EQ(store->getInt("negative"), std::numeric_limits<qint64>::min());
  EXPECT_EQ(store->getInt("accent"), 4288444988);
  EXPECT_EQ(store->getString("unicode"), u"대한민국 Côte d’Ivoire"_qs);
  EXPECT_FALSE(store->contains("missing"));
  EXPECT_EQ(store->getString("missing"), std::nullopt);

  // The file itself keeps the JSON types.
  const auto json = nlohmann::ordered_json::parse(fileBytes().toStdString());
  EXPECT_TRUE(json["text"].is_string());
  EXPECT_TRUE(json["int"].is_number_integer());
  EXPECT_TRUE(json["bool"].is_boolean());

  run(store->remove("int"));
  run(store->setString("text", "changed"));  // an existing key keeps its place
  EXPECT_FALSE(open()->contains("int"));
  // Had the overwrite moved the key to the end, "bool" would be first now that "int" is gone.
  EXPECT_EQ(open()->keys().first(), "text");
  EXPECT_EQ(open()->getString("text"), "changed");
}

TEST_F(StoreTest, ValuesOfOtherTypesInTheFileReadAsAbsentOfEachType) {
  // The huge value is 2^64 - 1, beyond qint64, so it has to read as absent and not wrap to -1.
  writeFile(R"({"f": 1.5, "n": null, "a": [1], "huge": 18446744073709551615, "i": 3})");
  auto store = open();
  for (const char* key : {"f", "n", "a", "huge"}) {
    EXPECT_TRUE(store->contains(key));
    EXPECT_EQ(store->getInt(key), std::nullopt) << key;
    EXPECT_EQ(store->getString(key), std::nullopt) << key;
    EXPECT_EQ(store->getBool(key), std::nullopt) << key;
  }
  EXPECT_EQ(store->getInt("i"), 3);
}

TEST_F(StoreTest, CorruptFileIsMovedAsideAndStoreStartsEmpty) {
  // A truncated object, plain text, two valid JSON documents whose root is not an object, and an
  // empty file.
  const QByteArray cases[] = {"{\"locale\": \"ko\"", "not json", "[1, 2]", "\"text\"", ""};
  for (const QByteArray& bytes : cases) {
    // Clears the file set aside by the previous case, so that exactly one is expected below.
    QDir(dir_.path() + "/quillet").removeRecursively();
    writeFile(bytes);
    // Must exist before open(), since the line is logged while loading.
    prefs_test::LogCapture log;
    auto store = open();
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("prefs: corrupt store moved to ")) << bytes.data();
    EXPECT_TRUE(store->keys().isEmpty()) << bytes.constData();
    EXPECT_FALSE(QFile::exists(path())) << bytes.constData();
    const QStringList aside =
        QDir(dir_.path() + "/quillet").entryList({"prefs.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << bytes.constData();
    QFile kept(dir_.path() + "/quillet/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);

    run(store->setString("locale", "en"));  // and the store works afterwards
    EXPECT_EQ(open()->getString("locale"), "en");
  }
}

// A malformed member costs that member only; the rest is read and written back.
TEST_F(StoreTest, MalformedMemberIsDroppedAndTheRestKept) {
  const QByteArray deep = QByteArray(300, '[') + QByteArray(300, ']');
  // Never closed, unlike the balanced value above, so no end of the member can be found.
  const QByteArray endless = QByteArray(100000, '[');
  struct Case {
    const char* name;
    QByteArray bad;  // the value of "broken"
    bool keepsTail;  // whether the members after it can still be read
  };
  // 1e400 is too large for a double, and the byte C3 starts a two-byte UTF-8 sequence that 28
  // cannot continue.
  const Case cases[] = {
      {"number out of range", "1e400", true}, {"an array 300 deep", deep, true},
      {"bad syntax", "{\"a\": tru}", true},   {"invalid UTF-8", "\"\xC3\x28\"", true},
      {"unclosed nesting", endless, false},
  };
  for (const Case& c : cases) {
    QDir(dir_.path() + "/quillet").removeRecursively();
    // The note holds braces and an escaped quote inside a string. "session" comes after it, so
    // reading that key shows that recovery did not take those characters for structure.
    writeFile(R"({"locale": "ko", "theme": {"mode": "dark"}, "broken": )" + c.bad +
              R"(, "note": "}, {\"x", "session": "s-1"})");
    auto store = open();
    EXPECT_EQ(store->getString("locale"), "ko") << c.name;
    EXPECT_TRUE(store->contains("theme")) << c.name;
    EXPECT_FALSE(store->contains("broken")) << c.name;
    EXPECT_EQ(store->getString("session"),
              c.keepsTail ? std::optional<QString>("s-1") : std::nullopt)
        << c.name;
    // Kept on disk too, with the damaged file set aside.
    EXPECT_EQ(open()->getString("locale"), "ko") << c.name;
    // Counted after two opens: the second found nothing more to set aside.
    EXPECT_EQ(QDir(dir_.path() + "/quillet").entryList({"prefs.json.corrupt-*"}).size(), 1);
  }
}

TEST_F(StoreTest, FileIsPrivateInAPrivateFolder) {
  // The folder exists beforehand with wider permissions, so the store has to tighten it and not
  // merely create it privately.
  QDir().mkpath(dir_.path() + "/quillet");
  ::chmod(QFile::encodeName(dir_.path() + "/quillet").constData(), 0755);
  auto store = open();
  run(store->setString("k", "v"));
  EXPECT_EQ(modeOf(dir_.path() + "/quillet"), 0700u);
  EXPECT_EQ(modeOf(path()), 0600u);

  // A file left readable by others is made private on load.
  ::chmod(QFile::encodeName(path()).constData(), 0644);
  // Loading alone must change the mode; nothing is written here.
  open();
  EXPECT_EQ(modeOf(path()), 0600u);
}

TEST_F(StoreTest, WritesCompleteInOrderAndTheLastOneWins) {
  auto store = open();
  QList<int> completed;
  std::vector<QCoro::Task<void>> tasks;
  for (int n = 1; n <= 50; ++n) {
    // Store, number and list are parameters, not captures. A coroutine copies its parameters into
    // its frame, whereas captures live in the lambda object, which is gone after this statement
    // while the coroutine is still suspended.
    tasks.push_back([](Store& s, int n, QList<int>& completed) -> QCoro::Task<void> {
      co_await s.setInt("n", n);
      completed << n;
    }(*store, n, completed));
    EXPECT_EQ(store->getInt("n"), n);  // reads see a write at once
  }
  // Only the last task is awaited. The list holds numbers in finishing order, so it equals its
  // sorted copy only if no write finished after a higher-numbered one.
  run(std::move(tasks.back()));
  QList<int> sorted = completed;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(completed, sorted);
  EXPECT_EQ(completed.last(), 50);
  EXPECT_EQ(open()->getInt("n"), 50);
}

TEST_F(StoreTest, PendingWritesReachTheDiskWhenTheStoreIsDestroyed) {
  {
    auto store = open();
    // The tasks are held but not awaited and no event loop runs in this block. The set and the
    // later removal of "a" must also take effect in that order.
    auto a = store->setString("a", "1");
    auto b = store->setString("b", "2");
    auto c = store->remove("a");
  }
  auto store = open();
  EXPECT_FALSE(store->contains("a"));
  EXPECT_EQ(store->getString("b"), "2");
}

TEST_F(StoreTest, FailedWriteFailsItsTask) {
  auto store = open();
  // A successful write first shows that the later failure comes from the blocked folder.
  run(store->setString("k", "v"));
  // Replace the folder by a plain file: nothing can be created in it, not even by root.
  QDir(dir_.path() + "/quillet").removeRecursively();
  QFile blocker(dir_.path() + "/quillet");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  prefs_test::LogCapture log;
  // run() rethrows what the task threw, which is how the StoreError arrives here.
  EXPECT_THROW(run(store->setString("k", "w")), prefs::StoreError);
  EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(StoreTest, ChangedSignalPerKeyOnlyWhenTheValueChanges) {
  auto store = open();
  QSignalSpy spy(store.get(), &Store::changed);
  run(store->setString("theme", "gray"));
  run(store->setString("theme", "gray"));
  run(store->setInt("theme", 1));  // same key, other type: a change
  run(store->remove("missing"));
  run(store->remove("theme"));
  // The three are the first set, the change of type and the removal. Repeating a value and
  // removing an absent key emit nothing.
  ASSERT_EQ(spy.size(), 3);
  for (const auto& args : spy) EXPECT_EQ(args.at(0).toString(), "theme");
}

TEST_F(StoreTest, LoadRemovesTemporariesOfAKilledWriter) {
  writeFile(R"({"k": "v"})");
  // Named like the store's file plus a ".tmp-" suffix and holding half an object, as an
  // interrupted write would leave it.
  QFile stale(path() + ".tmp-abc123");
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("{\"k\":");
  stale.close();
  EXPECT_EQ(open()->getString("k"), "v");
  EXPECT_FALSE(stale.exists());
}

TEST(StorePath, DefaultIsUnderTheXdgConfigFolder) {
  // The expected path is built from the variable's current value, so the test run has to set it.
  EXPECT_EQ(Store::defaultPath(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/quillet/prefs.json");
}

}  // namespace
