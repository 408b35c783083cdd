/*
 * Builds PostgREST requests in two stages: chained calls check their arguments and collect text in
 * the Query's members, then request() assembles those into an HttpRequest, which exec() or
 * execDocument() hands to the client. Keys and values stay decoded until encodedQuery()
 * percent-encodes them. A refused name, operator or is-value throws std::invalid_argument from the
 * call that received it, before a request exists. Filters and order terms accumulate over calls,
 * while select, limit, offset, method, body and shape keep the last value given.
 */
#include "platform/backend/query.h"

#include <QUrl>
#include <stdexcept>

#include "platform/backend/client.h"

namespace backend {

namespace {

bool isAsciiLetter(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// [A-Za-z_][A-Za-z0-9_]*, tested by hand: a regular expression is compiled at its first use,
// which is on the way to the first frame.
bool isIdentifier(QStringView name) {
  // The empty test comes first because name[0] needs a character. A digit may follow but not lead,
  // so "a1" passes and "1a" does not.
  if (name.isEmpty() || !(isAsciiLetter(name[0]) || name[0] == '_')) return false;
  for (QChar c : name) {
    if (!(isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Identifiers joined by dots.
bool isPath(QStringView name) {
  // tokenize keeps empty parts, so "a..b" yields an empty one, which isIdentifier refuses.
  for (QStringView part : name.tokenize(u'.')) {
    if (!isIdentifier(part)) return false;
  }
  return true;
}

// Filter columns and embedded resources may be dotted paths; tables, order columns and conflict
// columns must be a single identifier.
void checkName(const QString& name, const char* what, bool dotted) {
  if (!(dotted ? isPath(name) : isIdentifier(name)))
    throw std::invalid_argument(std::string("invalid ") + what + ": " + name.toStdString());
}

// addFilter refuses an operator that is not listed here, so operator text cannot bring its own dot
// or "not." into the filter. A new operator that takes a list must also go into isListOperator.
const QStringList kOperators = {"eq",    "neq", "gt", "gte", "lt", "lte", "like",
                                "ilike", "is",  "in", "cs",  "cd", "ov"};

// Quoting each item keeps a comma inside it from splitting it: the items a and b,c in round
// brackets give ("a","b,c"). An empty list gives just the two brackets.
QString listLiteral(const QStringList& values, QChar open, QChar close) {
  QStringList quoted;
  quoted.reserve(values.size());
  for (const QString& v : values) quoted.append(quoteListItem(v));
  return open + quoted.join(',') + close;
}

// filter() and not_() branch on this, so a single value given to one of these operators is still
// wrapped as a list.
bool isListOperator(const QString& op) {
  return op == "in" || op == "cs" || op == "cd" || op == "ov";
}

// in.("a","b") and the array literals of cs/cd/ov, {"a","b"}.
QString listFor(const QString& op, const QStringList& values) {
  return op == "in" ? listLiteral(values, '(', ')') : listLiteral(values, '{', '}');
}

// The value is sent as a bare keyword, and the match is case-sensitive: "NULL" throws.
QString checkedIs(const QString& value) {
  static const QStringList allowed = {"null", "true", "false", "unknown"};
  if (!allowed.contains(value))
    throw std::invalid_argument("is.<value> takes null, true, false or unknown");
  return value;
}

// Lets a column list be written with spaces or line breaks. Text inside double quotes keeps its
// spaces, so id, "full name" becomes id,"full name". A doubled quote flips the flag twice and
// leaves the state as it was.
QString stripSpaces(const QString& columns) {
  QString out;
  bool quoted = false;
  for (QChar c : columns) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c.isSpace()) continue;
    out.append(c);
  }
  return out;
}

// "limit" for the resource venues becomes "venues.limit"; without a resource the key applies to
// the top-level rows. The resource name is checked because it becomes part of the key.
QString prefixed(const QString& foreignTable, const QString& key) {
  if (foreignTable.isEmpty()) return key;
  checkName(foreignTable, "embedded resource", true);
  return foreignTable + '.' + key;
}

}  // namespace

QString quoteListItem(const QString& item) {
  QString out = "\"";
  for (QChar c : item) {
    // The backslash is escaped as well as the quote, otherwise an item ending in a backslash would
    // escape the closing quote. The item a"b becomes "a\"b".
    if (c == '"' || c == '\\') out.append('\\');
    out.append(c);
  }
  out.append('"');
  return out;
}

QByteArray HttpRequest::encodedQuery() const {
  QByteArray out;
  // Pairs go out in list order and repeated keys are kept, so two filters on one column both reach
  // the server. Encoding turns & and = inside a value into %26 and %3D, leaving the bare ones as
  // separators.
  for (const auto& [key, value] : query) {
    if (!out.isEmpty()) out.append('&');
    out.append(QUrl::toPercentEncoding(key));
    out.append('=');
    out.append(QUrl::toPercentEncoding(value));
  }
  return out;
}

// request() puts the table into the path without encoding it, so the name is checked here. The
// client is held as a plain pointer and not owned; it must still be alive when the query is
// executed.
Query::Query(Client* client, const QString& table) : client_(client), table_(table) {
  checkName(table, "table", false);
}

Query& Query::select(const QString& columns) {
  // Setting this also changes a write: request() then asks for the written rows to be returned.
  select_ = stripSpaces(columns);
  return *this;
}

Query& Query::addFilter(const QString& column, const QString& op, const QString& value,
                        bool negated) {
  // Both checks run before the append, so a throw leaves the collected filters unchanged.
  checkName(column, "column", true);
  if (!kOperators.contains(op)) throw std::invalid_argument("unknown operator " + op.toStdString());
  // Column status with eq, x and negated set is stored as the pair status, not.eq.x.
  filters_.append({column, (negated ? "not." : "") + op + '.' + value});
  return *this;
}

Query& Query::filter(const QString& column, const QString& op, const Value& value) {
  // filter("id", "in", "7") therefore sends in.("7"), the same form as in() with one item.
  if (isListOperator(op)) return addFilter(column, op, listFor(op, {value.text()}), false);
  return addFilter(column, op, op == "is" ? checkedIs(value.text()) : value.text(), false);
}

Query& Query::eq(const QString& c, const Value& v) { return filter(c, "eq", v); }
Query& Query::neq(const QString& c, const Value& v) { return filter(c, "neq", v); }
Query& Query::gt(const QString& c, const Value& v) { return filter(c, "gt", v); }
Query& Query::gte(const QString& c, const Value& v) { return filter(c, "gte", v); }
Query& Query::lt(const QString& c, const Value& v) { return filter(c, "lt", v); }
Query& Query::lte(const QString& c, const Value& v) { return filter(c, "lte", v); }
Query& Query::like(const QString& c, const QString& p) { return addFilter(c, "like", p, false); }
Query& Query::ilike(const QString& c, const QString& p) { return addFilter(c, "ilike", p, false); }
Query& Query::is(const QString& c, const QString& v) {
  return addFilter(c, "is", checkedIs(v), false);
}
Query& Query::in(const QString& c, const QStringList& values) {
  return addFilter(c, "in", listLiteral(values, '(', ')'), false);
}
Query& Query::cs(const QString& c, const QStringList& values) {
  return addFilter(c, "cs", listLiteral(values, '{', '}'), false);
}

Query& Query::not_(const QString& column, const QString& op, const Value& value) {
  // Passing a QStringList selects the overload below, which adds the brackets.
  if (isListOperator(op)) return not_(column, op, QStringList{value.text()});
  return addFilter(column, op, op == "is" ? checkedIs(value.text()) : value.text(), true);
}

Query& Query::not_(const QString& column, const QString& op, const QStringList& values) {
  // listFor puts braces around the values of any operator other than in, so a scalar operator such
  // as eq has to be stopped here.
  if (!isListOperator(op)) throw std::invalid_argument("a list value needs in, cs, cd or ov");
  return addFilter(column, op, listFor(op, values), true);
}

Query& Query::order(const QString& column, const OrderOptions& o) {
  checkName(column, "column", false);
  QString term = column + (o.ascending ? ".asc" : ".desc");
  // An unset option adds no suffix; descending with nullsLast true gives "date.desc.nullslast".
  if (o.nullsLast) term += *o.nullsLast ? ".nullslast" : ".nullsfirst";
  const QString key = prefixed(o.foreignTable, "order");
  // Terms for one key share one parameter, and their order is the sort priority: date, then title,
  // gives "date.asc,title.asc". Another resource gets its own entry.
  for (auto& [k, terms] : orders_) {
    if (k == key) {
      terms += ',' + term;
      return *this;
    }
  }
  orders_.append({key, term});
  return *this;
}

Query& Query::limit(int count, const QString& foreignTable) {
  const QString key = prefixed(foreignTable, "limit");
  // Dropping the earlier entry makes the last call win, and limits under other keys stay. A
  // negative count is sent as 0.
  paging_.removeIf([&](const auto& p) { return p.first == key; });
  paging_.append({key, QString::number(qMax(0, count))});
  return *this;
}

Query& Query::offset(int count, const QString& foreignTable) {
  const QString key = prefixed(foreignTable, "offset");
  paging_.removeIf([&](const auto& p) { return p.first == key; });
  paging_.append({key, QString::number(qMax(0, count))});
  return *this;
}

Query& Query::range(int from, int to, const QString& foreignTable) {
  offset(from, foreignTable);
  // Both ends are included, hence the extra one: range(10, 19) sets offset 10 and limit 10.
  return limit(to - from + 1, foreignTable);
}

Query& Query::single() {
  shape_ = ResultShape::Single;
  return *this;
}

Query& Query::maybeSingle() {
  shape_ = ResultShape::MaybeSingle;
  return *this;
}

Query& Query::insert(nlohmann::ordered_json rows) {
  method_ = "POST";
  body_ = std::move(rows);
  return *this;
}

Query& Query::upsert(nlohmann::ordered_json rows, const QString& onConflict) {
  if (!onConflict.isEmpty()) {
    // Names are trimmed for the check because stripSpaces removes the spaces afterwards. Checking
    // first also means "a b" throws instead of being joined into "ab", and an empty piece as in
    // "a,,b" throws too.
    for (const QString& c : onConflict.split(',')) checkName(c.trimmed(), "column", false);
  }
  method_ = "POST";
  body_ = std::move(rows);
  merge_ = true;
  onConflict_ = stripSpaces(onConflict);
  return *this;
}

Query& Query::update(nlohmann::ordered_json values) {
  method_ = "PATCH";
  body_ = std::move(values);
  return *this;
}

Query& Query::remove() {
  method_ = "DELETE";
  return *this;
}

// Copies the members and changes none, so one Query can be built or executed repeatedly.
HttpRequest Query::request() const {
  HttpRequest r;
  r.method = method_;
  r.path = "/rest/v1/" + table_;
  r.shape = shape_;
  r.body = body_;
  const bool read = method_ == "GET";
  if (select_) r.query.append({"select", *select_});
  if (!onConflict_.isEmpty()) r.query.append({"on_conflict", onConflict_});
  r.query += filters_;
  r.query += orders_;
  r.query += paging_;
  // More rows than asked for would each become a value, and later a widget.
  if (read && shape_ == ResultShape::Rows) {
    // Only the plain "limit" key bounds the top-level rows; "venues.limit" bounds embedded ones
    // and is passed over.
    for (const auto& [key, value] : paging_)
      if (key == "limit") r.keep.items = value.toULongLong();
  }
  if (!read) {
    // An upsert with select() ends up with "resolution=merge-duplicates,return=representation".
    QByteArray prefer = select_ ? "return=representation" : "return=minimal";
    if (merge_) prefer.prepend("resolution=merge-duplicates,");
    r.headers.append(qMakePair(QByteArray("Prefer"), prefer));
  }
  // This media type asks the server for one object and makes any other row count an error.
  // MaybeSingle must accept no row, so it sends no such header and is passed on in r.shape alone.
  if (shape_ == ResultShape::Single)
    r.headers.append(
        qMakePair(QByteArray("Accept"), QByteArray("application/vnd.pgrst.object+json")));
  return r;
}

QCoro::Task<nlohmann::ordered_json> Query::exec() const { return client_->send(request()); }
QCoro::Task<json::Document> Query::execDocument() const { return client_->sendDocument(request()); }

}  // namespace backend
