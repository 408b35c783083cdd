// Runs the real quillet program over a home whose kept files were damaged (by a crash, a
// full disk, a hand edit): each start comes up and answers, keeps what still reads, and
// drops, bounds or cleans the damaged part.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

const QString kBinDir = QStringLiteral(QUILLET_BIN_DIR);
// The key the kept session has for the backend address below (no keyring: the file holds it).
const char* const kSessionKey = "sb-127-auth-token";

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

// The preference file of a user who chose a language, a look and a country and signed in.
Json goodPrefs() {
  const Json session{{"access_token", "token-a"},
                     {"refresh_token", "refresh-a"},
                     {"expires_at", 4102444800},  // 2100: no refresh at start
                     {"token_type", "bearer"},
                     {"user", {{"id", "u1"}, {"email", "a@example.org"}}}};
  return Json{{"locale", "ko"},
              {"theme", "dark"},
              {"country", "JP"},
              {"country_at", "2026-01-01T00:00:00.000Z"},
              {"whats_new.seen", "1.0.0"},
              {kSessionKey, session.dump()},
              // The main shape, so the window memory is read.
              {"quillet.popup.device.v1", R"({"v":1,"mode":"main"})"}};
}

class DamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.path() + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(home.path()).mkpath(QStringLiteral("config/quillet"));
    QDir(home.path()).mkpath(QStringLiteral("state/quillet"));
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + "/run");
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/config");
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + "/state");
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + "/data");
    env.insert(QStringLiteral("QUILLET_LOG"), logPath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No keyring: the session stays in the preference file, beside the other keys.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + home.path() + "/no-bus");
    // Nothing listens there: the start must not need the backend.
    env.insert(QStringLiteral("QUILLET_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9"));
  }
  void TearDown() override {
    if (app.state() != QProcess::NotRunning) {
      app.kill();
      app.waitForFinished(5000);
    }
  }

  QString logPath() const { return home.path() + "/app.log"; }
  QString prefsPath() const { return home.path() + "/config/quillet/prefs.json"; }
  QString windowPath() const { return home.path() + "/state/quillet/window.json"; }
  QStringList log() const {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  void start() {
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(kBinDir + "/quillet", {});
    ASSERT_TRUE(app.waitForStarted(5000));
  }
  // The single instance's ping answered: the UI thread runs, start-up behind it.
  bool answersPing() {
    QLocalSocket socket;
    socket.connectToServer(home.path() + QStringLiteral("/run/quillet-%1").arg(getuid()));
    if (!socket.waitForConnected(5000)) return false;
    socket.write("ping\n");
    QByteArray answer;
    QDeadlineTimer deadline(10000);
    while (!answer.contains('\n') && !deadline.hasExpired()) {
      socket.waitForReadyRead(100);
      answer += socket.readAll();
    }
    return answer == "ok\n";
  }

  QTemporaryDir home;
  QProcessEnvironment env;
  QProcess app;
};

QByteArray withMember(const Json& prefs, const std::string& member) {
  std::string text = prefs.dump(2);
  text.insert(text.size() - 2, ",\n  " + member);
  return QByteArray::fromStdString(text);
}

qsizetype setAside(const QString& configDir) {
  return QDir(configDir).entryList({"prefs.json.corrupt-*"}, QDir::Files).size();
}

struct Damage {
  const char* name;
  // Damages the files of a home about to hold `prefs`; returns the preference file's text
  // when it wrote one of its own.
  std::function<QByteArray(Json& prefs, const QString& configDir, const QString& stateDir)> apply;
  // What must hold once the app answers; the kept keys are checked for every case.
  std::function<void(const QString& configDir, const QString& stateDir)> check;
};

// Reads a JSON file as it is now (null when missing or not JSON).
Json readJson(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return Json::parse(file.readAll().toStdString(), nullptr, false);
}

bool waitFor(const std::function<bool()>& done, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QThread::msleep(20);
  return done();
}

const Damage kDamages[] = {
    {"popup preferences nested 60,000 deep",
     [](Json& prefs, const QString&, const QString&) {
       prefs["quillet.popup.v1"] = "{\"v\":1,\"x\":" + nested(60000) + "}";
       return QByteArray();
     },
     {}},
    {"device record nested 60,000 deep",
     [](Json& prefs, const QString&, const QString&) {
       prefs["quillet.popup.device.v1"] = "{\"v\":1,\"mode\":" + nested(60000) + "}";
       return QByteArray();
     },
     {}},
    {"a number out of range in the preference file",
     [](Json& prefs, const QString&, const QString&) {
       return withMember(prefs, R"("tab_order": 1e400)");
     },
     [](const QString& config, const QString&) {
       EXPECT_FALSE(readJson(config + "/prefs.json").contains("tab_order"));
       EXPECT_EQ(setAside(config), 1);
     }},
    {"an array 300 deep in the preference file",
     [](Json& prefs, const QString&, const QString&) {
       return withMember(prefs, "\"tab_order\": " + nested(300));
     },
     [](const QString& config, const QString&) {
       EXPECT_FALSE(readJson(config + "/prefs.json").contains("tab_order"));
       EXPECT_EQ(setAside(config), 1);
     }},
    {"a window of 100,000 x 100,000",
     [](Json&, const QString&, const QString& state) {
       writeFile(state + "/window.json", R"({"x":0,"y":0,"width":100000,"height":100000})");
       return QByteArray();
     },
     [](const QString&, const QString& state) {
       // Written back at start, no larger than the screen (or the window's least size).
       const QString path = state + "/window.json";
       ASSERT_TRUE(waitFor([&] { return readJson(path).value("width", 0) < 100000; }))
           << readJson(path).dump();
       const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
       const Json saved = readJson(path);
       EXPECT_LE(saved.value("width", 0), std::max(screen.width(), 380));
       EXPECT_LE(saved.value("height", 0), std::max(screen.height(), 600));
       EXPECT_GT(saved.value("width", 0), 0);
     }},
    {"temporaries of 200 killed window saves, in the mini shape",
     [](Json& prefs, const QString&, const QString& state) {
       prefs.erase("quillet.popup.device.v1");  // a fresh device starts in the mini shape
       writeFile(state + "/window.json", R"({"x":10,"y":10,"width":420,"height":600})");
       for (int i = 0; i < 200; ++i)
         writeFile(state + "/window.json.tmp-" + QString::number(i, 36) + "Xy9", "{\"x\":");
       return QByteArray();
     },
     [](const QString&, const QString& state) {
       EXPECT_EQ(QDir(state).entryList({"window.json.tmp-*"}, QDir::Files), QStringList());
       EXPECT_TRUE(QFile::exists(state + "/window.json"));
     }},
};

class DamagedFile : public DamagedFiles, public ::testing::WithParamInterface<int> {};

TEST_P(DamagedFile, StartsTheAppWithTheRestKept) {
  const Damage& c = kDamages[GetParam()];
  SCOPED_TRACE(c.name);
  const QString config = home.path() + "/config/quillet";
  const QString state = home.path() + "/state/quillet";
  const Json good = goodPrefs();
  Json prefs = good;
  const QByteArray own = c.apply(prefs, config, state);
  writeFile(prefsPath(), own.isEmpty() ? QByteArray::fromStdString(prefs.dump(2)) : own);

  start();
  ASSERT_TRUE(waitFor([&] { return log().contains(QStringLiteral("window: shown")); }))
      << log().join('\n').toStdString();
  EXPECT_TRUE(answersPing());
  if (c.check) c.check(config, state);
  EXPECT_EQ(app.state(), QProcess::Running) << log().join('\n').toStdString();

  // Language, look, country and session are where they were.
  const Json kept = readJson(prefsPath());
  for (const char* key : {"locale", "theme", "country", "country_at", kSessionKey})
    EXPECT_EQ(kept.value(key, Json()), good[key]) << key;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFile, ::testing::Range(0, int(std::size(kDamages))));

}  // namespace
