/*
 * Checks how Location splits a text into decoded segments and query items and writes them back in
 * one normal form. The table covers parsing and formatting together, and the later tests cover
 * repeated query keys and locations built from parts.
 */
#include "platform/router/location.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

namespace router {
namespace {

TEST(Location, ParsesAndFormats) {
  struct Case {
    QString text;
    QStringList segments;
    QList<QueryItem> query;
    QString formatted;
  };
  // Splitting comes before decoding, so %2F stays inside its segment as a slash. A plus means a
  // space in the query but itself in the path, and a malformed escape such as %zz is kept
  // literally, its percent sign written as %25.
  const Case cases[] = {
      {"/", {}, {}, "/"},
      {"", {}, {}, "/"},
      {"/event/abc?c=all", {"event", "abc"}, {{"c", "all"}}, "/event/abc?c=all"},
      {"/login/", {"login"}, {}, "/login"},
      {"//login//email", {"login", "email"}, {}, "/login/email"},
      {"/a%2Fb/c%3Fd%23e%25f%20g", {"a/b", "c?d#e%f g"}, {}, "/a%2Fb/c%3Fd%23e%25f%20g"},
      {"/tag/%ED%95%9C%EA%B8%80", {"tag", "한글"}, {}, "/tag/%ED%95%9C%EA%B8%80"},
      {"/tag/한글", {"tag", "한글"}, {}, "/tag/%ED%95%9C%EA%B8%80"},
      {"/tag/c++", {"tag", "c++"}, {}, "/tag/c++"},
      {"/x#frag", {"x"}, {}, "/x"},
      {"/recall?q=a+b%26c%3Dd&q=2&flag",
       {"recall"},
       {{"q", "a b&c=d"}, {"q", "2"}, {"flag", ""}},
       "/recall?q=a%20b%26c%3Dd&q=2&flag="},
      {"/r?%2B=%2B", {"r"}, {{"+", "+"}}, "/r?%2B=%2B"},
      {"/bad%zz", {"bad%zz"}, {}, "/bad%25zz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const Location location = Location::parse(c.text);
    EXPECT_EQ(location.segments(), c.segments);
    EXPECT_EQ(location.queryItems(), c.query);
    EXPECT_EQ(location.toString(), c.formatted);
    // Formatting must lose nothing: parsing the output gives an equal location.
    EXPECT_EQ(Location::parse(location.toString()), location);
  }
}

TEST(Location, QueryValueTakesTheFirst) {
  const Location location = Location::parse("/r?q=1&q=2");
  EXPECT_EQ(location.queryValue("q"), "1");
  EXPECT_EQ(location.queryValue("c"), std::nullopt);
}

TEST(Location, BuiltFromSegmentsKeepsEachOne) {
  // Segments are given decoded, so the slash and question mark are data and get escaped.
  const Location location({"event", "a/b?c"}, {{"c", "all"}});
  EXPECT_EQ(location.toString(), "/event/a%2Fb%3Fc?c=all");
  EXPECT_EQ(location.path(), "/event/a%2Fb%3Fc");
}

}  // namespace
}  // namespace router
