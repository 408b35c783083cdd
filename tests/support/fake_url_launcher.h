#pragma once
// A URL launcher that records what it was asked to open; `fail` makes it throw instead.
#include <QList>
#include <QStringList>
#include <stdexcept>

#include "platform/services/url_launcher.h"

namespace testsupport {

struct RecordingLauncher final : services::UrlLauncher {
  bool openUrl(const QUrl& url, services::LaunchMode mode) override {
    opened << url.toString();
    modes << mode;
    if (fail) throw std::runtime_error("no handler");
    return true;
  }
  QStringList opened;
  QList<services::LaunchMode> modes;
  bool fail = false;
};

}  // namespace testsupport
