#pragma once
// The user's settings of the mini window (opacity and fading, sections and their lines, text
// size, refresh, highlighting, big-event sound and notices, quiet hours, window options) as
// one JSON record. Stored on the device and copied to the account, so a record may come from
// an older or newer app: every value passes through normalize, and every edit returns a new
// record stamped with the time of the change (`at`), which decides the newer copy.
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/data/instant.h"

namespace desktop {

using Json = nlohmann::ordered_json;

inline constexpr const char* kPrefMiniPrefs = "quillet.popup.v1";

// One section of the mini window and the most lines it may take (0 hides it).
struct MiniSection {
  QString key;  // "tracking", "rank" or "fresh"
  int lines = 0;

  bool operator==(const MiniSection&) const = default;
  QString toString() const;  // "rank:7"
  Json toJson() const;       // {"key", "lines"}
};
size_t qHash(const MiniSection& section, size_t seed = 0) noexcept;

class MiniPrefs {
 public:
  struct QuietChange {
    std::optional<bool> on;
    std::optional<QString> start, end;
  };

  static MiniPrefs defaults();
  // Missing, empty or broken text gives the defaults; anything else is normalized.
  static MiniPrefs decode(const std::optional<QString>& text);
  // Never throws: a failure anywhere gives the defaults.
  static MiniPrefs normalize(const Json& value);

  QString encode() const;  // compact, in the record's order
  Json toJson() const;     // a deep copy, as uploaded
  const Json& map() const { return *map_; }
  // The same record, not just equal values (records have no value equality).
  bool isSameRecord(const MiniPrefs& other) const { return map_ == other.map_; }

  QString preset() const;
  double opacity() const;
  double idleOpacity() const;  // never above opacity()
  double idleOpacityRaw() const;
  int idleFadeMs() const;
  bool pinTop() const;
  bool hideFullscreen() const;
  bool snap() const;
  QList<MiniSection> sections() const;
  double fontScale() const;
  int refreshSec() const;
  QString highlight() const;
  bool sound() const;
  bool osNotify() const;
  bool quietOn() const;
  QString quietStart() const;
  QString quietEnd() const;
  std::optional<data::Instant> at() const;

  // `now` is the local wall-clock time.
  bool quietNow(const QDateTime& now) const;

  // Every edit is "custom" unless a preset, and gets a new `at` even when nothing changed.
  MiniPrefs patch(const Json& changes, const QString& preset, data::Instant now) const;
  // "quiet", "normal" or "active"; any other name returns this very record.
  MiniPrefs applyPreset(const QString& name, data::Instant now) const;
  // Known values back to their defaults; unrecognised entries stay.
  MiniPrefs reset(data::Instant now) const;
  MiniPrefs setQuiet(const QuietChange& change, data::Instant now) const;
  // Swaps with the neighbour at index + delta; out of range returns this very record.
  MiniPrefs moveSection(int index, int delta, data::Instant now) const;
  MiniPrefs bumpLines(const QString& key, int delta, data::Instant now) const;

 private:
  explicit MiniPrefs(std::shared_ptr<const Json> map) : map_(std::move(map)) {}
  std::shared_ptr<const Json> map_;
};

// The values a preset sets; "normal" for any name but "quiet" and "active".
Json miniPresetValues(const QString& name);
// Whether the local clock time of `time` lies in the quiet range from `start` to `end`.
bool miniInQuietRange(const QString& start, const QString& end, const QDateTime& time);

// An ISO 8601 date-time as the record's `at` may hold it: "YYYY-MM-DD", optionally followed
// by "T", "t" or a space and "HH:MM", "HH:MM:SS" or "HH:MM:SS" with a fraction of any length
// after "." or "," (read to the microsecond), then optionally "Z", "z", "+HH", "+HHMM" or
// "+HH:MM" (or "-"). Without an offset the time is local. Impossible dates and times, and
// anything else, give none.
std::optional<data::Instant> parseMiniTime(QStringView text);

}  // namespace desktop
