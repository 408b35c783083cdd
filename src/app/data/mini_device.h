#pragma once
// What the mini window keeps about this computer only: where it last stood, whether it is
// switched on and in which shape, the launch-at-login choice last applied and the two
// hotkey texts. Kept under "quillet.popup.device.v1" and never sent to the backend.
#include <qcoro/qcorotask.h>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace prefs {
class Store;
}

namespace data {

inline constexpr const char* kPrefMiniDevice = "quillet.popup.device.v1";

class MiniDevice {
 public:
  using Json = nlohmann::ordered_json;

  struct Change {
    std::optional<QRectF> rect;  // left, top, width, height; each rounded when stored
    std::optional<QString> display;
    std::optional<bool> open;
    std::optional<QString> mode;
    std::optional<bool> autostart;
  };

  MiniDevice();  // the empty record {"v": 1}
  // Missing, empty or broken text, a non-object or a `v` other than 1: the empty record.
  static MiniDevice decode(const std::optional<QString>& text);
  QString encode() const;
  const Json& map() const { return *map_; }

  MiniDevice copyWith(const Change& change) const;
  // Only `open`, `mode` and `autostart` survive (the mini settings' reset).
  MiniDevice cleared() const;

  std::optional<QRectF> rect() const;
  bool open() const;                    // a missing value counts as on
  std::optional<QString> mode() const;  // "mini" or "main"
  bool startMini() const;
  QString hotkey() const;     // "Alt+Shift+G" unless a text is stored
  QString pinHotkey() const;  // "Alt+Shift+P" unless a text is stored

 private:
  explicit MiniDevice(std::shared_ptr<const Json> map) : map_(std::move(map)) {}
  QString textOr(const char* key, const char* fallback) const;
  std::shared_ptr<const Json> map_;
};

// Reading and writing the record in the store given; without one (early start-up) a read
// gives the empty record and a write fails (logged).
class MiniDeviceStore {
 public:
  MiniDeviceStore() = delete;
  static MiniDevice read(prefs::Store* store);
  // Completes once stored; a failure is logged ("popup device: ") and swallowed.
  static QCoro::Task<void> write(MiniDevice device, prefs::Store* store);
  // Reads, changes and writes with nothing awaited in between the read and the write.
  static QCoro::Task<void> update(std::function<MiniDevice(const MiniDevice&)> change,
                                  prefs::Store* store);
};

// Compact JSON with non-ASCII text as is; text that is not UTF-8 is replaced, never thrown.
QString compactJson(const nlohmann::ordered_json& value);
// A JSON number equal to 1 (1 and 1.0; neither true nor "1").
bool isVersionOne(const nlohmann::ordered_json& value);

}  // namespace data
