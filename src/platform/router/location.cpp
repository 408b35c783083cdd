/*
 * Turns location text into decoded segments and query items, and back. Parsing splits on the
 * separators first and decodes each piece afterwards, so an encoded separator stays part of its
 * value; writing encodes the characters that parsing would otherwise act on.
 */
#include "platform/router/location.h"

#include <QUrl>

namespace router {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "%" not followed by two hex digits stays as it is.
QString decode(const QString& text) {
  const QByteArray in = text.toUtf8();
  QByteArray out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && hexValue(in[i + 1]) >= 0 && hexValue(in[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, a "/". Bytes are gathered before the UTF-8 conversion
      // because one character may span several escapes, as in "%C3%A9".
      out += static_cast<char>(hexValue(in[i + 1]) * 16 + hexValue(in[i + 2]));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return QString::fromUtf8(out);
}

// Plus signs are replaced before decoding; afterwards, a real plus written as "%2B" would become a
// space too.
QString decodeQuery(QString text) { return decode(text.replace(u'+', u' ')); }

}  // namespace

QString encodeSegment(const QString& segment) {
  return QString::fromLatin1(QUrl::toPercentEncoding(segment, ":@!$&'()*+,;="));
}

QString encodeQueryComponent(const QString& text) {
  // Unlike in a segment, "&", "+" and "=" are encoded here, as parse() gives them a meaning in the
  // query.
  return QString::fromLatin1(QUrl::toPercentEncoding(text, ":@!$'()*,;/?"));
}

Location::Location(QStringList segments, QList<QueryItem> query)
    : segments_(std::move(segments)), query_(std::move(query)) {
  // Empty segments would vanish when the text is parsed again, so dropping them keeps both forms
  // equal.
  segments_.removeAll(QString());
}

Location Location::parse(const QString& text) {
  QString rest = text;
  // The fragment goes first, so a "?" after the "#" does not start a query.
  if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) rest.truncate(hash);
  QString queryText;
  if (const qsizetype mark = rest.indexOf(u'?'); mark >= 0) {
    queryText = rest.mid(mark + 1);
    rest.truncate(mark);
  }
  QStringList segments;
  for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) segments << decode(part);
  QList<QueryItem> query;
  for (const QString& part : queryText.split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf(u'=');
    if (eq < 0) {
      // A key without "=" gets an empty value, so "?a" is written back as "?a=".
      query.append({decodeQuery(part), QString()});
    } else {
      query.append({decodeQuery(part.left(eq)), decodeQuery(part.mid(eq + 1))});
    }
  }
  return Location(std::move(segments), std::move(query));
}

std::optional<QString> Location::queryValue(const QString& key) const {
  for (const auto& [k, v] : query_) {
    if (k == key) return v;
  }
  return std::nullopt;
}

QString Location::path() const {
  if (segments_.isEmpty()) return QStringLiteral("/");
  QString out;
  for (const QString& segment : segments_) out += u'/' + encodeSegment(segment);
  return out;
}

QString Location::toString() const {
  QString out = path();
  for (qsizetype i = 0; i < query_.size(); ++i) {
    out += i == 0 ? u'?' : u'&';
    out += encodeQueryComponent(query_[i].first) + u'=' + encodeQueryComponent(query_[i].second);
  }
  return out;
}

}  // namespace router
