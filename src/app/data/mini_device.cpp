/*
 * Keeps a small versioned JSON record as an immutable value and moves it to and from the
 * preference store. Text from the store passes through decode(), which turns damaged input into
 * the empty record, and the getters check each value's type again, so a wrong type reads as
 * missing. Changes copy the map and return a new MiniDevice, because copies of one device share
 * their map. MiniDeviceStore joins read, change and write, and logs failed writes instead of
 * passing them on.
 */
#include "app/data/mini_device.h"

#include <cmath>
#include <limits>

#include "platform/json/json.h"
#include "platform/prefs/store.h"
#include "platform/services/debug_log.h"

namespace data {
namespace {

using Json = nlohmann::ordered_json;

std::shared_ptr<const Json> emptyMap() {
  static const auto empty = std::make_shared<const Json>(Json{{"v", 1}});
  return empty;
}

// A rounded coordinate; one no integer can hold is written as null, as JSON has no NaN.
Json roundedCoordinate(double value) {
  const double r = std::round(value);
  // A null written here is not a number to finiteNumber(), so rect() then gives nothing.
  if (!std::isfinite(r) || std::abs(r) > 9.0e15) return nullptr;
  return static_cast<std::int64_t>(r);
}

std::optional<double> finiteNumber(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_number()) return std::nullopt;
  const double value = it->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

QString compactJson(const Json& value) {
  return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool isVersionOne(const Json& value) { return value.is_number() && value == Json(1); }

MiniDevice::MiniDevice() : map_(emptyMap()) {}

MiniDevice MiniDevice::decode(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return MiniDevice();
  try {
    Json value = json::parse(text->toStdString());  // depth-limited: the file may be damaged
    const auto v = value.is_object() ? value.find("v") : value.end();
    if (!value.is_object() || v == value.end() || !isVersionOne(*v)) return MiniDevice();
    return MiniDevice(std::make_shared<const Json>(std::move(value)));
  } catch (...) {
    return MiniDevice();
  }
}

QString MiniDevice::encode() const { return compactJson(*map_); }

// Starts from a full copy, so keys this class does not know survive, and an absent field in the
// change leaves the stored one alone.
MiniDevice MiniDevice::copyWith(const Change& change) const {
  auto map = std::make_shared<Json>(*map_);
  (*map)["v"] = 1;
  // Each value is rounded by itself: a width of 0.4 is stored as 0, which rect() later refuses.
  if (change.rect) {
    (*map)["x"] = roundedCoordinate(change.rect->left());
    (*map)["y"] = roundedCoordinate(change.rect->top());
    (*map)["w"] = roundedCoordinate(change.rect->width());
    (*map)["h"] = roundedCoordinate(change.rect->height());
  }
  if (change.display) (*map)["display"] = change.display->toStdString();
  if (change.open) (*map)["open"] = *change.open;
  if (change.mode) (*map)["mode"] = change.mode->toStdString();
  if (change.autostart) (*map)["autostart"] = *change.autostart;
  return MiniDevice(std::move(map));
}

MiniDevice MiniDevice::cleared() const {
  auto map = std::make_shared<Json>(Json{{"v", 1}});
  for (const char* key : {"open", "mode", "autostart"}) {
    if (const auto it = map_->find(key); it != map_->end()) (*map)[key] = *it;
  }
  return MiniDevice(std::move(map));
}

std::optional<QRectF> MiniDevice::rect() const {
  const auto x = finiteNumber(*map_, "x"), y = finiteNumber(*map_, "y");
  const auto w = finiteNumber(*map_, "w"), h = finiteNumber(*map_, "h");
  if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return std::nullopt;
  // Two finite numbers can still add up to infinity: 1e308 + 1e308 is beyond a double.
  if (!std::isfinite(*x + *w) || !std::isfinite(*y + *h)) return std::nullopt;
  return QRectF(*x, *y, *w, *h);
}

bool MiniDevice::open() const {
  const auto it = map_->find("open");
  // Only a stored false switches it off; 0 or the text "false" count as on.
  return !(it != map_->end() && it->is_boolean() && !it->get<bool>());
}

std::optional<QString> MiniDevice::mode() const {
  const auto it = map_->find("mode");
  if (it == map_->end() || !it->is_string()) return std::nullopt;
  const std::string& mode = it->get_ref<const std::string&>();
  if (mode != "mini" && mode != "main") return std::nullopt;
  return QString::fromStdString(mode);
}

// mode() gives nothing for a missing or unknown text, and that differs from "main", so the mini
// shape is the default.
bool MiniDevice::startMini() const { return open() && mode() != QStringLiteral("main"); }

QString MiniDevice::textOr(const char* key, const char* fallback) const {
  const auto it = map_->find(key);
  if (it != map_->end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
    return QString::fromStdString(it->get<std::string>());
  }
  return QString::fromLatin1(fallback);
}

QString MiniDevice::hotkey() const { return textOr("hotkey", "Alt+Shift+G"); }
QString MiniDevice::pinHotkey() const { return textOr("pin_hotkey", "Alt+Shift+P"); }

MiniDevice MiniDeviceStore::read(prefs::Store* store) {
  if (!store) return MiniDevice();
  return MiniDevice::decode(store->getString(QString::fromLatin1(kPrefMiniDevice)));
}

QCoro::Task<void> MiniDeviceStore::write(MiniDevice device, prefs::Store* store) {
  try {
    // Thrown inside the try so that a missing store ends in the same log line as a failed write.
    if (!store) throw prefs::StoreError("the preference store is not open");
    // Made before it is awaited: g++ 12 destroys a co_await expression's temporaries twice.
    auto stored = store->setString(QString::fromLatin1(kPrefMiniDevice), device.encode());
    co_await std::move(stored);
  } catch (const std::exception& e) {
    services::debugLog(QStringLiteral("popup device: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    services::debugLog(QStringLiteral("popup device: unknown error"));
  }
}

QCoro::Task<void> MiniDeviceStore::update(std::function<MiniDevice(const MiniDevice&)> change,
                                          prefs::Store* store) {
  // The change runs outside the try in write(), so what it throws reaches the awaiter of update().
  // With no store it is given the empty record.
  auto written = write(change(read(store)), store);
  co_await std::move(written);
}

}  // namespace data
