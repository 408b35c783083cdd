/*
 * Answers table requests over JSON rows held in memory. handleTable turns the query into Controls:
 * a select tree, plus filters, order and paging stored per embedding path. Reads run
 * evaluateLevel, which filters the rows and has project build each output object; project calls
 * evaluateLevel again for every embedded table, one select level deeper. Writes change the
 * Schema's tables in place, then send the touched rows through the same evaluation when the caller
 * wants them back. Errors leave as a thrown Failure from any depth.
 */
#include "rest_eval.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace fakebackend::rest {

namespace {

const QStringList kReserved = {"select", "order", "limit", "offset", "on_conflict", "columns"};

// Being noreturn lets functions with a result, such as findRelation and handleTable, end in a call
// to it without a return.
[[noreturn]] void fail(int status, const QString& code, const QString& message,
                       const QString& details = {}) {
  throw Failure{status, code, message, details};
}

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// --- select lists -----------------------------------------------------------------------

struct Item {
  // After parsing this is filled for each item: without an explicit alias it equals the name.
  QString alias;  // output key
  QString name;   // column or embedded table
  bool star = false;
  bool embed = false;
  // Set by "!inner": a row whose embed comes out empty is dropped from the result.
  bool inner = false;
  QList<Item> children;
};

// Recursive descent over one shared position, so the outer call resumes just after the ")" that
// ended the nested one. "id,n:latest(at)" gives the item id, then an embed with alias n, name
// latest and the child at.
QList<Item> parseSelect(const QString& text, int& pos, bool nested) {
  QList<Item> items;
  QString token;
  auto finish = [&](std::optional<QList<Item>> children) {
    QString t = token.trimmed();
    token.clear();
    // After an embed's ")" the next comma or the end of the text arrives with an empty token,
    // which must not add a second item.
    if (t.isEmpty() && !children) return;
    Item item;
    const int colon = t.indexOf(':');
    // A first colon that belongs to "::" is a cast, not an alias: "at::text" has no alias, while
    // "a:at::text" has the alias a.
    if (colon > 0 && t.mid(colon, 2) != "::") {
      item.alias = t.left(colon);
      t = t.mid(colon + 1);
    }
    // The cast is cut off and has no effect on the value.
    const int cast = t.indexOf("::");
    if (cast > 0) t = t.left(cast);
    const int bang = t.indexOf('!');
    if (bang > 0) {
      // Any hint other than "inner" is dropped, so "latest!x" selects plain latest.
      item.inner = t.mid(bang + 1) == "inner";
      t = t.left(bang);
    }
    item.name = t;
    item.star = t == "*";
    // Runs after the cast and the hint are cut, so the output key is the bare name.
    if (item.alias.isEmpty()) item.alias = t;
    if (children) {
      item.embed = true;
      item.children = *children;
    }
    items.append(item);
  };
  while (pos < text.size()) {
    const QChar c = text[pos++];
    if (c == '(') {
      // The nested call has its own token; this level's token still holds the name written before
      // the "(".
      QList<Item> children = parseSelect(text, pos, true);
      finish(children);
    } else if (c == ')') {
      if (!nested) fail(400, "PGRST100", "failed to parse select parameter (" + text + ")");
      finish(std::nullopt);
      return items;
    } else if (c == ',') {
      finish(std::nullopt);
    } else {
      token.append(c);
    }
  }
  // The text ended inside an open parenthesis.
  if (nested) fail(400, "PGRST100", "failed to parse select parameter (" + text + ")");
  finish(std::nullopt);
  return items;
}

// --- values ------------------------------------------------------------------------------

std::optional<double> toNumber(const QString& text) {
  bool ok = false;
  const double d = text.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

// Strings are taken raw because dump() would put quotes around them.
QString asText(const Json& v) { return v.is_string() ? qs(v.get<std::string>()) : qs(v.dump()); }

// Filter text has no type, so the row value's type picks the comparison: the number 3 equals
// "3.0", the string "3" does not. Text that is no number simply differs from a number here,
// whereas compareText refuses it.
bool equalsText(const Json& v, const QString& text) {
  if (v.is_string()) return qs(v.get<std::string>()) == text;
  if (v.is_number()) {
    const auto n = toNumber(text);
    return n && *n == v.get<double>();
  }
  if (v.is_boolean()) return text == (v.get<bool>() ? "true" : "false");
  return qs(v.dump()) == text;
}

// Gives -1, 0 or 1 for the value against the text. Numbers compare by size, so 10 is above "9";
// strings compare by character code, so "10" is below "9".
int compareText(const Json& v, const QString& text) {
  if (v.is_number()) {
    const auto n = toNumber(text);
    if (!n) fail(400, "22P02", "invalid input syntax for a number: \"" + text + "\"");
    const double d = v.get<double>();
    return d < *n ? -1 : (d > *n ? 1 : 0);
  }
  return QString::compare(asText(v), text) < 0 ? -1 : (asText(v) == text ? 0 : 1);
}

// Translates the pattern to a regular expression: "*" and "%" match any run, "_" one character,
// and the rest is escaped so that a dot matches just a dot.
bool likeMatch(const Json& v, const QString& pattern, bool caseless) {
  QString re;
  for (QChar c : pattern) {
    if (c == '*' || c == '%')
      re += ".*";
    else if (c == '_')
      re += '.';
    else
      re += QRegularExpression::escape(QString(c));
  }
  // Anchoring makes the pattern cover the whole value: "ab*" matches "abc" but not "xabc".
  QRegularExpression rx(
      QRegularExpression::anchoredPattern(re),
      caseless ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
  return rx.match(asText(v)).hasMatch();
}

// Items of "(a,"b,c")" or "{a,"b\"c"}": quoted items keep everything, \ escapes.
QStringList parseList(const QString& literal, QChar open, QChar close) {
  // The size test must come first, since front() and back() need a non-empty string.
  if (literal.size() < 2 || literal.front() != open || literal.back() != close)
    fail(400, "PGRST100", "failed to parse list " + literal);
  const QString body = literal.mid(1, literal.size() - 2);
  QStringList items;
  // "()" means no items at all; without this return the loop would produce one empty item.
  if (body.isEmpty()) return items;
  int i = 0;
  // Each pass reads one item and then its comma, so "(a,)" gives "a" and an empty string.
  while (true) {
    QString item;
    if (i < body.size() && body[i] == '"') {
      ++i;
      bool closed = false;
      while (i < body.size()) {
        const QChar c = body[i++];
        if (c == '\\' && i < body.size()) {
          item.append(body[i++]);
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          item.append(c);
        }
      }
      // Only a comma or the end may follow a closing quote.
      if (!closed || (i < body.size() && body[i] != ','))
        fail(400, "PGRST100", "failed to parse list " + literal);
    } else {
      while (i < body.size() && body[i] != ',') item.append(body[i++]);
      // Bare items may not hold quotes or the list's own brackets; such text has to be quoted.
      if (item.contains('"') || item.contains(open) || item.contains(close))
        fail(400, "PGRST100", "failed to parse list " + literal);
    }
    items.append(item);
    if (i >= body.size()) break;
    ++i;  // the comma
  }
  return items;
}

// Null elements are skipped explicitly because equalsText would match them against the text
// "null".
bool arrayHas(const Json& array, const QString& item) {
  return std::any_of(array.begin(), array.end(),
                     [&](const Json& e) { return !e.is_null() && equalsText(e, item); });
}

}  // namespace

// Splits at the first dot after an optional "not.", so "eq.3.5" has the argument "3.5" and
// "not.in.(1,2)" is a negated "in" over "(1,2)". Callers treat nullopt as no match.
std::optional<bool> evaluate(const Json& v, const QString& filterText) {
  QString rest = filterText;
  bool negated = false;
  if (rest.startsWith("not.")) {
    negated = true;
    rest = rest.mid(4);
  }
  const int dot = rest.indexOf('.');
  if (dot < 0) fail(400, "PGRST100", "failed to parse filter (" + filterText + ")");
  const QString op = rest.left(dot);
  const QString arg = rest.mid(dot + 1);
  std::optional<bool> result;
  // Tested before the null branch because "is" gives a definite answer for null.
  if (op == "is") {
    if (arg == "null")
      result = v.is_null();
    else if (arg == "true")
      result = v.is_boolean() && v.get<bool>();
    else if (arg == "false")
      result = v.is_boolean() && !v.get<bool>();
    else if (arg == "unknown")
      result = v.is_null();
    else
      fail(400, "PGRST100", "failed to parse filter (" + filterText + ")");
  } else if (v.is_null()) {
    // The operator is checked for null values too, so an unknown one is refused whatever the row
    // holds. An operator added below must also be added here, or null columns will answer 400 for
    // it.
    if (op != "eq" && op != "neq" && op != "gt" && op != "gte" && op != "lt" && op != "lte" &&
        op != "like" && op != "ilike" && op != "in" && op != "cs" && op != "cd" && op != "ov")
      fail(400, "PGRST100", "unknown operator " + op);
    result = std::nullopt;
  } else if (op == "eq") {
    result = equalsText(v, arg);
  } else if (op == "neq") {
    result = !equalsText(v, arg);
  } else if (op == "gt") {
    result = compareText(v, arg) > 0;
  } else if (op == "gte") {
    result = compareText(v, arg) >= 0;
  } else if (op == "lt") {
    result = compareText(v, arg) < 0;
  } else if (op == "lte") {
    result = compareText(v, arg) <= 0;
  } else if (op == "like" || op == "ilike") {
    result = likeMatch(v, arg, op == "ilike");
  } else if (op == "in") {
    const QStringList items = parseList(arg, '(', ')');
    result = std::any_of(items.begin(), items.end(),
                         [&](const QString& item) { return equalsText(v, item); });
  } else if (op == "cs" || op == "cd" || op == "ov") {
    if (!v.is_array()) fail(400, "42883", "operator does not exist for a non-array column");
    const QStringList items = parseList(arg, '{', '}');
    // For a column [1,2], "cs.{1}" is true (it holds every item), "ov.{2,3}" is true (they share
    // one) and "cd.{1}" is false (2 is not in the list).
    if (op == "cs") {
      result = std::all_of(items.begin(), items.end(),
                           [&](const QString& item) { return arrayHas(v, item); });
    } else if (op == "ov") {
      result = std::any_of(items.begin(), items.end(),
                           [&](const QString& item) { return arrayHas(v, item); });
    } else {
      result = std::all_of(v.begin(), v.end(), [&](const Json& e) {
        return std::any_of(items.begin(), items.end(),
                           [&](const QString& item) { return equalsText(e, item); });
      });
    }
  } else {
    fail(400, "PGRST100", "unknown operator " + op);
  }
  // An unknown result stays unknown when negated: a null column matches neither "eq.3" nor
  // "not.eq.3".
  if (negated && result) result = !*result;
  return result;
}

namespace {

// --- query controls per embedding level ---------------------------------------------------

struct Level {
  QList<QPair<QString, QString>> filters;  // column, filter text
  QString order;
  // Unset means no limit, while 0 returns no rows.
  std::optional<int> limit;
  int offset = 0;
};

struct Controls {
  QList<Item> select;
  QHash<QString, Level> levels;  // "" = top, "latest", "a.b" ...
  QStringList onConflict;
};

int toCount(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < 0) fail(400, "PGRST100", "invalid limit or offset " + text);
  return n;
}

// Splits each key at its last dot into a level path and a final word: "latest.order" orders the
// embed latest, and "a.b.id" filters column id of the embed a.b. Select, on_conflict and columns
// are compared with the whole key, so they count at the top level only.
Controls readControls(const Request& r) {
  Controls c;
  QString select = "*";
  for (const auto& [key, value] : r.query) {
    const int dot = key.lastIndexOf('.');
    const QString path = dot < 0 ? QString() : key.left(dot);
    const QString last = dot < 0 ? key : key.mid(dot + 1);
    if (key == "select") {
      select = value;
    } else if (key == "on_conflict") {
      c.onConflict = value.split(',', Qt::SkipEmptyParts);
    } else if (key == "columns") {
      // accepted and ignored: every sent key is a column here
    } else if (last == "order") {
      Level& l = c.levels[path];
      // Repeated order keys are joined, with the earlier ones ranking first.
      l.order = l.order.isEmpty() ? value : l.order + ',' + value;
    } else if (last == "limit") {
      c.levels[path].limit = toCount(value);
    } else if (last == "offset") {
      c.levels[path].offset = toCount(value);
    } else {
      // Filters are a list, not a map, so one column can carry several: "n=gte.1&n=lt.5" keeps 1
      // up to but not including 5.
      c.levels[path].filters.append({last, value});
    }
  }
  int pos = 0;
  c.select = parseSelect(select, pos, false);
  return c;
}

// --- ordering -------------------------------------------------------------------------------

struct OrderTerm {
  QString column;
  bool ascending = true;
  bool nullsLast = true;
};

QList<OrderTerm> parseOrder(const QString& text) {
  QList<OrderTerm> terms;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const QStringList bits = part.split('.');
    OrderTerm t;
    t.column = bits[0];
    bool nullsSet = false;
    for (int i = 1; i < bits.size(); ++i) {
      if (bits[i] == "asc")
        t.ascending = true;
      else if (bits[i] == "desc")
        t.ascending = false;
      else if (bits[i] == "nullslast")
        t.nullsLast = nullsSet = true;
      else if (bits[i] == "nullsfirst")
        (t.nullsLast = false), nullsSet = true;
      else
        fail(400, "PGRST100", "failed to parse order (" + text + ")");
    }
    // Done after all the words are read, because the default depends on the final direction: nulls
    // last when ascending, first when descending.
    if (!nullsSet) t.nullsLast = t.ascending;  // the database default
    terms.append(t);
  }
  return terms;
}

// Ranks the types so that a column with mixed values still has one consistent order, which the
// sort requires.
int typeRank(const Json& v) {
  if (v.is_boolean()) return 0;
  if (v.is_number()) return 1;
  if (v.is_string()) return 2;
  return 3;
}

// Past the rank test both values are of the same kind, so reading b with a's type is valid. Arrays
// and objects compare by their JSON text.
int compareValues(const Json& a, const Json& b) {
  if (typeRank(a) != typeRank(b)) return typeRank(a) < typeRank(b) ? -1 : 1;
  if (a.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.is_boolean()) return int(a.get<bool>()) - int(b.get<bool>());
  const QString x = asText(a), y = asText(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A missing column reads as null. The null is static so that the returned reference outlives the
// call; otherwise the reference points into the row and lasts only as long as it.
const Json& column(const Json& row, const QString& name) {
  static const Json null;
  const auto it = row.find(ss(name));
  return it == row.end() ? null : *it;
}

// --- evaluation ----------------------------------------------------------------------------

struct Relation {
  // Points into the Schema's embed list, so it is valid only while that list is unchanged.
  const Embed* embed;
  bool toMany;  // child rows (a list) or the one parent row (an object)
};

// The parent-to-child direction is tried first, so a table linked to itself embeds as a list.
// Among several links between the same two tables the first registered one wins.
Relation findRelation(const Schema& s, const QString& table, const QString& target) {
  for (const Embed& e : s.embeds) {
    if (e.parent == table && e.child == target) return {&e, true};
  }
  for (const Embed& e : s.embeds) {
    if (e.child == table && e.parent == target) return {&e, false};
  }
  fail(400, "PGRST200",
       "Could not find a relationship between '" + table + "' and '" + target + "'");
}

// Declared ahead because project and evaluateLevel call each other.
Json evaluateLevel(const Schema& s, const QString& table, const Json& rows,
                   const QList<Item>& select, const Controls& c, const QString& path);

// Sets innerEmpty but does not clear it; the caller starts it at false for each row.
Json project(const Schema& s, const QString& table, const Json& row, const QList<Item>& select,
             const Controls& c, const QString& path, bool* innerEmpty) {
  Json out = Json::object();
  for (const Item& item : select) {
    if (item.star) {
      for (auto it = row.begin(); it != row.end(); ++it) out[it.key()] = it.value();
    } else if (!item.embed) {
      out[ss(item.alias)] = column(row, item.name);
    } else {
      // This check also guarantees that the constFind below has an entry to dereference.
      if (!s.tables.contains(item.name))
        fail(404, "42P01", "relation \"public." + item.name + "\" does not exist");
      const Relation rel = findRelation(s, table, item.name);
      const Json& targetRows = *s.tables.constFind(item.name);
      // Paths are built from aliases: the embed "n:latest(at)" is controlled by "n.order", not
      // "latest.order".
      const QString childPath = path.isEmpty() ? item.alias : path + '.' + item.alias;
      Json related = Json::array();
      for (const Json& other : targetRows) {
        // The null test is needed because two JSON nulls compare equal, which would join rows that
        // have no key.
        const bool match =
            rel.toMany ? !column(row, rel.embed->parentKey).is_null() &&
                             column(other, rel.embed->fk) == column(row, rel.embed->parentKey)
                       : !column(row, rel.embed->fk).is_null() &&
                             column(other, rel.embed->parentKey) == column(row, rel.embed->fk);
        if (match) related.push_back(other);
      }
      // Filters for the embed shorten this inner list; the outer row stays unless the item is
      // inner.
      Json value = evaluateLevel(s, item.name, related, item.children, c, childPath);
      // A to-one embed becomes the single object, or null when nothing is left.
      if (!rel.toMany) value = value.empty() ? Json() : value[0];
      if (item.inner && (value.is_null() || value.empty())) *innerEmpty = true;
      out[ss(item.alias)] = value;
    }
  }
  return out;
}

Json evaluateLevel(const Schema& s, const QString& table, const Json& rows,
                   const QList<Item>& select, const Controls& c, const QString& path) {
  const Level level = c.levels.value(path);
  // The source row is kept beside its projection so that sorting can use columns that are not
  // selected, as in "select=id&order=at".
  std::vector<std::pair<const Json*, Json>> kept;
  for (const Json& row : rows) {
    bool match = true;
    for (const auto& [col, filter] : level.filters) {
      const auto r = evaluate(column(row, col), filter);
      if (!r || !*r) {
        match = false;
        break;
      }
    }
    if (!match) continue;
    bool innerEmpty = false;
    // Projection comes before paging because an inner embed can drop the row, and dropped rows
    // must not count towards offset or limit.
    Json projected = project(s, table, row, select, c, path, &innerEmpty);
    if (!innerEmpty) kept.emplace_back(&row, std::move(projected));
  }
  const QList<OrderTerm> terms = parseOrder(level.order);
  // The stable sort keeps stored order for ties and when no order was given.
  std::stable_sort(kept.begin(), kept.end(), [&](const auto& a, const auto& b) {
    for (const OrderTerm& t : terms) {
      const Json& x = column(*a.first, t.column);
      const Json& y = column(*b.first, t.column);
      if (x.is_null() || y.is_null()) {
        if (x.is_null() && y.is_null()) continue;
        // Null placement is decided apart from the direction, so "desc" does not flip it a second
        // time.
        return x.is_null() ? !t.nullsLast : t.nullsLast;
      }
      const int cmp = compareValues(x, y);
      if (cmp != 0) return t.ascending ? cmp < 0 : cmp > 0;
    }
    return false;
  });
  Json out = Json::array();
  const size_t from = size_t(level.offset);
  for (size_t i = from; i < kept.size(); ++i) {
    // Counts the rows already output, not the index: offset 1 and limit 2 over four rows return
    // the second and third. An offset past the end gives an empty array.
    if (level.limit && out.size() >= size_t(*level.limit)) break;
    out.push_back(std::move(kept[i].second));
  }
  return out;
}

bool wantsObject(const Request& r) {
  return r.header("accept").contains("application/vnd.pgrst.object+json");
}

QStringList preferences(const Request& r) {
  QStringList out;
  for (const QString& p : r.header("prefer").split(',', Qt::SkipEmptyParts))
    out.append(p.trimmed());
  return out;
}

// When the Accept header asks for a single object, both zero rows and several rows are an error.
Answer rowsAnswer(const Request& r, Json rows, int status) {
  if (!wantsObject(r)) return {status, std::move(rows)};
  if (rows.size() != 1) {
    fail(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
         QString("The result contains %1 rows").arg(rows.size()));
  }
  return {status, rows[0]};
}

// With no filters each row matches, so a PATCH or DELETE without any touches the whole table.
bool matchesAll(const Json& row, const Level& level) {
  for (const auto& [col, filter] : level.filters) {
    const auto r = evaluate(column(row, col), filter);
    if (!r || !*r) return false;
  }
  return true;
}

Answer writeAnswer(const Schema& s, const QString& table, const Request& r, const Controls& c,
                   const Json& written, int representationStatus, int minimalStatus) {
  if (!preferences(r).contains("return=representation")) return {minimalStatus, {}, true};
  Controls plain = c;
  // The top-level filters already chose the rows and might not match the new values: after a PATCH
  // of status from open to closed, "status=eq.open" would hide the changed row. Controls of
  // embedded levels still apply.
  plain.levels.remove(QString());
  return rowsAnswer(r, evaluateLevel(s, table, written, c.select, plain, {}), representationStatus);
}

Answer post(Schema& s, const QString& table, const Request& r, const Controls& c) {
  Json body = r.json();
  if (body.is_object()) body = Json::array({body});
  if (!body.is_array() || body.empty() ||
      !std::all_of(body.begin(), body.end(), [](const Json& x) { return x.is_object(); }))
    fail(400, "PGRST102", "Empty or invalid json");
  const QStringList prefs = preferences(r);
  const bool merge = prefs.contains("resolution=merge-duplicates");
  const bool ignore = prefs.contains("resolution=ignore-duplicates");
  // The conflict key is on_conflict if sent, else the table's registered key, else "id".
  const QStringList keys =
      !c.onConflict.isEmpty() ? c.onConflict : s.primaryKeys.value(table, {"id"});
  Json& rows = s.tables[table];
  Json written = Json::array();
  for (const Json& sent : body) {
    // Looked up afresh for each sent row, since push_back can move the stored rows and leave an
    // older pointer dangling.
    Json* existing = nullptr;
    // A row with a missing or null key column cannot conflict and is inserted as it is. The
    // contains() test must precede the indexing, which needs an existing key on a const object.
    const bool keyed = std::all_of(keys.begin(), keys.end(), [&](const QString& k) {
      return sent.contains(ss(k)) && !sent[ss(k)].is_null();
    });
    if (keyed) {
      // The search includes rows added earlier by this request, so two sent rows with id 1 meet
      // each other here.
      for (Json& row : rows) {
        if (std::all_of(keys.begin(), keys.end(),
                        [&](const QString& k) { return column(row, k) == sent[ss(k)]; })) {
          existing = &row;
          break;
        }
      }
    }
    if (existing && merge) {
      // Overwrites the sent columns and keeps the others: {"id":1,"b":5} merged into
      // {"id":1,"a":1,"b":2} leaves a at 1.
      for (auto it = sent.begin(); it != sent.end(); ++it) (*existing)[it.key()] = it.value();
      written.push_back(*existing);
    } else if (existing && ignore) {
      // Ignored rows are not added to written, so a returned representation leaves them out.
      continue;
    } else if (existing) {
      fail(409, "23505", "duplicate key value violates unique constraint \"" + table + "_pkey\"");
    } else {
      rows.push_back(sent);
      written.push_back(sent);
    }
  }
  return writeAnswer(s, table, r, c, written, 201, 201);
}

}  // namespace

Answer handleTable(Schema& s, const QString& table, const Request& r) {
  // Must run before the tables are indexed with [], which would create a missing table.
  if (!s.tables.contains(table))
    fail(404, "42P01", "relation \"public." + table + "\" does not exist");
  const Controls c = readControls(r);
  if (r.method == "GET" || r.method == "HEAD")
    return rowsAnswer(r, evaluateLevel(s, table, s.tables[table], c.select, c, {}), 200);
  if (r.method == "POST") return post(s, table, r, c);
  // Writes use only the filters of this level, through matchesAll.
  const Level top = c.levels.value(QString());
  Json& rows = s.tables[table];
  Json written = Json::array();
  if (r.method == "PATCH") {
    const Json values = r.json();
    if (!values.is_object()) fail(400, "PGRST102", "Empty or invalid json");
    for (Json& row : rows) {
      // Each row is tested with its old values and copied to written after the change, so the
      // answer shows the new ones.
      if (!matchesAll(row, top)) continue;
      for (auto it = values.begin(); it != values.end(); ++it) row[it.key()] = it.value();
      written.push_back(row);
    }
    return writeAnswer(s, table, r, c, written, 200, 204);
  }
  if (r.method == "DELETE") {
    Json keptRows = Json::array();
    for (Json& row : rows) (matchesAll(row, top) ? written : keptRows).push_back(row);
    // The table is replaced after the loop, so a filter that fails part way leaves it untouched.
    rows = std::move(keptRows);
    return writeAnswer(s, table, r, c, written, 200, 204);
  }
  fail(405, "PGRST117", "Unsupported HTTP method: " + r.method);
}

}  // namespace fakebackend::rest
