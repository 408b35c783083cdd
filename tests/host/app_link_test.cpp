/*
 * Checks which texts are accepted as quillet links, which command-line argument is picked as the
 * link, and what the log text for a link may reveal.
 */
#include <gtest/gtest.h>

#include "host/app_link.h"

namespace host {
namespace {

TEST(AppLinkTest, OnlyQuilletLinksAreTaken) {
  EXPECT_EQ(parseAppLink(QStringLiteral("quillet://open/ranking")),
            QUrl(QStringLiteral("quillet://open/ranking")));
  // URL schemes are case-insensitive, so capitals must not get a link refused.
  EXPECT_TRUE(parseAppLink(QStringLiteral("QUILLET://login-callback?code=1")).has_value());
  for (const char* text : {"https://example.org", "quillet", "file:///tmp/x", "quillet:// bad", "",
                           "--platform", "javascript:quillet://x"}) {
    EXPECT_FALSE(parseAppLink(QString::fromLatin1(text)).has_value()) << text;
  }
  // Well formed, but 9,012 characters long: its length alone gets it refused.
  EXPECT_FALSE(parseAppLink(QStringLiteral("quillet://x/") + QString(9000, 'a')).has_value());
  // An option before the link is skipped, and of two links the first wins.
  EXPECT_EQ(appLinkFromArguments({QStringLiteral("--verbose"), QStringLiteral("quillet://e/1"),
                                  QStringLiteral("quillet://e/2")}),
            QUrl(QStringLiteral("quillet://e/1")));
  EXPECT_FALSE(appLinkFromArguments({QStringLiteral("/tmp/file")}).has_value());
}

TEST(AppLinkTest, LogTextLeavesOutPathQueryAndFragment) {
  const QUrl link(QStringLiteral("quillet://login-callback/p?code=SECRET#refresh_token=TOKEN"));
  const QString text = describeLink(link);
  EXPECT_TRUE(text.startsWith(QStringLiteral("quillet://login-callback ("))) << text.toStdString();
  for (const char* secret : {"SECRET", "TOKEN", "/p"}) {
    EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret;
  }
  // The links differ only in the parts left out, yet their texts must differ, so log lines can
  // still be told apart.
  EXPECT_NE(text, describeLink(QUrl(QStringLiteral("quillet://login-callback/p?code=OTHER"))));
}

}  // namespace
}  // namespace host
