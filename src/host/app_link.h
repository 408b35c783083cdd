#pragma once
// Links of the app's own scheme: what a second start may forward, and how they are logged.
#include <QStringList>
#include <QUrl>
#include <optional>

namespace host {

inline constexpr const char* kAppScheme = "quillet";

// The text as a "quillet:" link, or nothing when it is anything else.
std::optional<QUrl> parseAppLink(const QString& text);
// The first program argument that is an app link.
std::optional<QUrl> appLinkFromArguments(const QStringList& arguments);
// For logs: scheme and host plus a short fingerprint; the rest can carry sign-in codes.
QString describeLink(const QUrl& link);

}  // namespace host
