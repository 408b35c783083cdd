/*
 * Restores a window's geometry from a small JSON file and writes it back as the window changes.
 * The constructor loads the bounds, settles a place and applies it before it installs the event
 * filter. From then on a move or resize restarts a single-shot timer that saves when it runs out,
 * and closing, hiding or quitting can save sooner. Failures to write travel up as text, empty on
 * success, and end in the debug log.
 */
#include "app/desktop/window/window_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "app/desktop/desktop_style.h"
#include "platform/prefs/atomic_file.h"
#include "platform/services/debug_log.h"

namespace desktop {
namespace {

using metrics::kMinVisibleHeight;
using metrics::kMinVisibleWidth;

bool reachable(const QRect& bounds, const QList<QRect>& screens) {
  for (const QRect& screen : screens) {
    // Both sides are tested against one screen at a time, so parts showing on two screens are not
    // added together.
    const QRect common = bounds.intersected(screen);
    if (common.width() >= kMinVisibleWidth && common.height() >= kMinVisibleHeight) return true;
  }
  return false;
}

}  // namespace

QString windowStatePath() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  // A relative path is treated like an unset variable, so the file's place never depends on the
  // working directory.
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
    base = QDir::homePath() + QStringLiteral("/.local/state");
  }
  return base + QStringLiteral("/quillet/window.json");
}

std::optional<QRect> loadWindowBounds(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // With exceptions turned off, malformed text gives a discarded value, which fails the object
  // test below just as a bare number or array does.
  const auto json = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  int v[4];
  const char* keys[] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    const auto it = json.find(keys[i]);
    if (it == json.end() || !it->is_number_integer()) return std::nullopt;
    const auto n = it->get<long long>();
    // The range is checked before narrowing, since 4294967396 would turn into 100 as an int. It
    // also keeps sums such as x + width far from overflow.
    if (n < -100000 || n > 100000) return std::nullopt;
    v[i] = int(n);
  }
  if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return QRect(v[0], v[1], v[2], v[3]);
}

QString saveWindowBounds(const QString& path, const QRect& bounds) {
  // The folder comes first, and its error is returned before any write is tried.
  const QString dirError = prefs::makePrivateDir(QFileInfo(path).absolutePath());
  if (!dirError.isEmpty()) return dirError;
  const nlohmann::json json{
      {"x", bounds.x()}, {"y", bounds.y()}, {"width", bounds.width()}, {"height", bounds.height()}};
  return prefs::writeFileAtomically(path, QByteArray::fromStdString(json.dump()) + '\n');
}

QRect placeMainWindow(const std::optional<QRect>& saved, const QList<QRect>& screens,
                      const QRect& primary, QSize standard, QSize minimum) {
  // The size as it was, at most the largest screen: a damaged file must not ask for a
  // window of gigabytes.
  QSize largest = primary.size();
  // Width and height grow separately: screens of 1920x1080 and 1080x1920 allow a size of
  // 1920x1920.
  for (const QRect& screen : screens) largest = largest.expandedTo(screen.size());
  // The minimum is applied last, so it wins even over the largest screen. The standard size is not
  // bounded by the screens.
  const QSize size = (saved ? saved->size().boundedTo(largest) : standard).expandedTo(minimum);
  const QRect wanted = saved ? QRect(saved->topLeft(), size) : QRect();
  // The test uses the corrected size at the saved corner. When it fails, only the position is
  // dropped and the size is kept for centring.
  if (saved && reachable(wanted, screens)) return wanted;
  QRect centred(QPoint(), size);
  centred.moveCenter(primary.center());
  return centred;
}

WindowMemory::WindowMemory(QWidget* window, QString path, QSize standard, QSize minimum, bool place)
    : QObject(window), window_(window), path_(std::move(path)) {
  prefs::removeStaleTemporaries(path_);  // left by saves a kill cut short
  QList<QRect> screens;
  for (QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  QScreen* primary = QGuiApplication::primaryScreen();
  const QRect area = primary
                         ? primary->availableGeometry()
                         : QRect(0, 0, metrics::kFallbackAreaWidth, metrics::kFallbackAreaHeight);
  const std::optional<QRect> saved = loadWindowBounds(path_);
  const QRect where = placeMainWindow(saved, screens, area, standard, minimum);
  // A size no screen holds is written back as bounded, so the damaged value is gone even
  // when this run ends without a save.
  if (saved && saved->size() != where.size()) {
    // This also happens when the minimum enlarged the saved size, and when `place` is false. The
    // position written is the chosen one, which may be the centred one.
    const QString error = saveWindowBounds(path_, where);
    if (!error.isEmpty()) services::debugLog(QStringLiteral("window: ") + error);
  }
  if (place) {
    // resize() takes the client size and move() the frame's corner, the same pair that save()
    // reads through size() and pos(), so the window does not creep by its frame at each start.
    window->resize(where.size());
    window->move(where.topLeft());
  }

  timer_.setSingleShot(true);
  timer_.setInterval(kSaveDelayMs);
  connect(&timer_, &QTimer::timeout, this, &WindowMemory::save);
  window->installEventFilter(this);
  if (QCoreApplication* app = QCoreApplication::instance()) {
    connect(app, &QCoreApplication::aboutToQuit, this, &WindowMemory::save);
  }
}

void WindowMemory::save() {
  // Stopping first drops a pending timeout, so a save made early is not repeated by the timer.
  timer_.stop();
  if (!window_ || (paused_ && paused_())) return;
  // These states have bounds of their own; skipping them leaves the last ordinary bounds in the
  // file.
  if (window_->isMinimized() || window_->isMaximized() || window_->isFullScreen()) return;
  const QString error = saveWindowBounds(path_, QRect(window_->pos(), window_->size()));
  if (!error.isEmpty()) services::debugLog(QStringLiteral("window: ") + error);
}

bool WindowMemory::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
        // Each event restarts the delay, so a drag is written once it rests for kSaveDelayMs.
        // Changes to a hidden window are ignored.
        if (window_->isVisible()) timer_.start();
        break;
      case QEvent::Close:
      case QEvent::Hide:
        // An active timer means a change is still waiting; without one, closing or hiding writes
        // nothing.
        if (timer_.isActive()) save();
        break;
      default:
        break;
    }
  }
  // The events are only observed, so the window still handles them itself.
  return false;
}

}  // namespace desktop
