// Main chains through a map: paths of at least medium links that lead from the cause side
// towards the effect side in date order, never between two headlines of one subject.
#include <QRegularExpression>
#include <algorithm>
#include <array>

#include "app/data/map_graph.h"
#include "app/data/map_index.h"

namespace data {
namespace {

// Unicode properties on: without them \s misses U+00A0 and U+3000.
constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression& subjectSplit() {
  static const QRegularExpression re(QStringLiteral("[\\s·,()/'\"‘’“”\\-]+"), kUnicode);
  return re;
}
const QRegularExpression& josa() {
  static const QRegularExpression re(QStringLiteral("(의|은|는|이|가|을|를|과|와|에|도)$"),
                                     kUnicode);
  return re;
}
const mapindex::WordList& marketReact() {
  static const mapindex::WordList words{"주가",     "주식",   "증시",   "급락", "급등", "폭락",
                                        "관련주",   "상장",   "IPO",    "실적", "환율", "금리",
                                        "지수",     "물가",   "채권",   "국채", "유가", "시가총액",
                                        "신용등급", "코스피", "나스닥", "달러", "엔화", "원화"};
  return words;
}

// The code units subjectSplit() matches: white space as the engine sees it with Unicode
// properties (\s is \p{Z}, \h and \v), and the listed marks.
bool splitsSubjects(char16_t c) {
  switch (c) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u' ':
    case u'\u0085':
    case u'\u00a0':
    case u'\u1680':
    case u'\u180e':
    case u'\u2028':
    case u'\u2029':
    case u'\u202f':
    case u'\u205f':
    case u'\u3000':
    case u'·':
    case u',':
    case u'(':
    case u')':
    case u'/':
    case u'\'':
    case u'"':
    case u'‘':
    case u'’':
    case u'“':
    case u'”':
    case u'-':
      return true;
    default:
      return c >= 0x2000 && c <= 0x200a;
  }
}

bool isJosa(QChar c) {
  static const QString josas = QStringLiteral("의은는이가을를과와에도");
  return josas.contains(c);
}

const QSet<QString>& stopWords() {
  static const QSet<QString> words = [] {
    QSet<QString> s;
    for (const char* w :
         {"논란",   "의혹", "발언", "총리", "대통령", "검토",   "추진", "관련", "이후",
          "가능성", "금리", "인상", "인하", "동결",   "전망",   "결정", "발표", "우려",
          "강화",   "논의", "정책", "초기", "체제",   "급락",   "급등", "증시", "주가",
          "관세",   "협상", "합의", "대상", "준비",   "움직임", "재개", "요구", "압박"})
      s.insert(QString::fromUtf8(w));
    return s;
  }();
  return words;
}

bool shareWord(const QStringList& a, const QStringList& b) {
  for (const QString& w : a)
    if (b.contains(w)) return true;
  return false;
}

// The same-subject rule over subjects computed once per node.
bool sameSubjectOf(const MapNode& a, const QStringList& sa, const MapNode& b,
                   const QStringList& sb) {
  if (a.indicator || b.indicator) return false;
  if (!shareWord(sa, sb)) return false;
  if (a.chainSide() == b.chainSide()) return true;
  return !marketReact().foundIn(b.title);
}

struct Candidate {
  std::array<int, 4> ids;
  int size;
  int seq;  // the order found: ties go to the earlier
  double score;
};

}  // namespace

QStringList subjectsOf(const QString& title) {
  QStringList out;
  const auto add = [&](QString piece) {
    if (piece.size() >= 2 && !stopWords().contains(piece) && !out.contains(piece)) out << piece;
  };
  if (!title.isValidUtf16()) {
    // The engine's own way, which matches nothing in such a text.
    for (QString piece : title.split(subjectSplit())) {
      const QRegularExpressionMatch m = josa().match(piece);
      if (m.hasMatch()) piece.remove(m.capturedStart(), m.capturedLength());
      add(std::move(piece));
    }
    return out;
  }
  // The same split by hand: runs between separators, a particle at the end dropped.
  const QStringView t(title);
  for (qsizetype i = 0; i < t.size();) {
    if (splitsSubjects(t[i].unicode())) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < t.size() && !splitsSubjects(t[end].unicode())) ++end;
    qsizetype size = end - i;
    if (isJosa(t[end - 1])) --size;
    if (size >= 2) add(t.sliced(i, size).toString());
    i = end;
  }
  return out;
}

bool sameSubject(const MapNode& a, const MapNode& b) {
  return sameSubjectOf(a, subjectsOf(a.title), b, subjectsOf(b.title));
}

std::vector<Chain> flowsOf(std::span<const MapNode> nodes, std::span<const MapEdge> edges,
                           int max) {
  QHash<QString, int> byId;
  byId.reserve(qsizetype(nodes.size()));
  for (size_t i = 0; i < nodes.size(); ++i) byId.insert(nodes[i].id, int(i));
  const auto indexOf = [&](const QString& id) { return byId.value(id, -1); };
  // A node's subjects once per call, and only for nodes an edge touches.
  std::vector<std::optional<QStringList>> subjects(nodes.size());
  const auto subjectsAt = [&](int i) -> const QStringList& {
    auto& s = subjects[size_t(i)];
    if (!s) s = subjectsOf(nodes[size_t(i)].title);
    return *s;
  };
  const auto sideAt = [&](int i) { return int(nodes[size_t(i)].chainSide()); };

  // A step's day as its rank among the days of the steps, so the walk compares integers:
  // kNoDay when the edge has none, kEmptyDay for an empty text (before every other day, and
  // no bound on the next step).
  constexpr int kNoDay = -2, kEmptyDay = -1;
  struct Step {
    int from;
    int to;
    int strength;
    int day;
  };
  std::vector<Step> steps;
  QHash<QString, int> dayIds;
  std::vector<QString> days;
  for (const MapEdge& e : edges) {
    const int a = indexOf(e.from), b = indexOf(e.to);
    if (a < 0 || b < 0 || e.strength < 2) continue;
    if (sideAt(b) < sideAt(a)) continue;
    if (e.fromOn && e.toOn && *e.fromOn > *e.toOn) continue;
    if (sameSubjectOf(nodes[size_t(a)], subjectsAt(a), nodes[size_t(b)], subjectsAt(b))) continue;
    int day = kNoDay;
    if (e.toOn && e.toOn->isEmpty()) {
      day = kEmptyDay;
    } else if (e.toOn) {
      auto it = dayIds.constFind(*e.toOn);
      if (it == dayIds.cend()) {
        it = dayIds.insert(*e.toOn, int(days.size()));
        days.push_back(*e.toOn);
      }
      day = *it;
    }
    steps.push_back({a, b, e.strength, day});
  }
  std::vector<int> byText(days.size());
  for (size_t k = 0; k < days.size(); ++k) byText[k] = int(k);
  std::sort(byText.begin(), byText.end(),
            [&](int x, int y) { return days[size_t(x)] < days[size_t(y)]; });
  std::vector<int> rank(days.size());
  for (size_t k = 0; k < byText.size(); ++k) rank[size_t(byText[k])] = int(k);
  // Each node's steps in edge order, in one array.
  std::vector<int> stepsFrom(nodes.size() + 1, 0);
  for (const Step& st : steps) ++stepsFrom[size_t(st.from) + 1];
  for (size_t i = 0; i < nodes.size(); ++i) stepsFrom[i + 1] += stepsFrom[i];
  std::vector<Step> out(steps.size());
  {
    std::vector<int> at(stepsFrom.begin(), stepsFrom.end() - 1);
    for (Step st : steps) {
      if (st.day >= 0) st.day = rank[size_t(st.day)];
      out[size_t(at[size_t(st.from)]++)] = st;
    }
  }

  const auto heatScore = [&](int i) { return std::min(nodes[size_t(i)].heat / 4.0, 6.0); };
  std::vector<Candidate> candidates;
  Candidate chain{};
  const auto walk = [&](const auto& self, double score, int lastDay) -> void {
    const int first = chain.ids[0], last = chain.ids[size_t(chain.size - 1)];
    if (chain.size >= 2 && sideAt(first) < sideAt(last)) {
      const bool across = nodes[size_t(first)].chainSide() == CzSide::cause &&
                          nodes[size_t(last)].chainSide() == CzSide::effect;
      candidates.push_back({chain.ids, chain.size, int(candidates.size()),
                            score + 4.0 * chain.size + (across ? 8 : 0)});
    }
    if (chain.size >= 4) return;
    for (int k = stepsFrom[size_t(last)]; k < stepsFrom[size_t(last) + 1]; ++k) {
      const Step& s = out[size_t(k)];
      if (std::find(chain.ids.begin(), chain.ids.begin() + chain.size, s.to) !=
          chain.ids.begin() + chain.size)
        continue;
      if (s.day != kNoDay && lastDay >= 0 && s.day < lastDay) continue;
      chain.ids[size_t(chain.size++)] = s.to;
      self(self, score + 2.0 * s.strength + heatScore(s.to), s.day != kNoDay ? s.day : lastDay);
      --chain.size;
    }
  };
  for (size_t i = 0; i < nodes.size(); ++i) {
    const MapNode& n = nodes[i];
    if (n.indicator || n.chainSide() == CzSide::effect) continue;
    // A duplicate id walks from the node the index holds, as the edges do.
    const int start = indexOf(n.id);
    chain.ids = {start, -1, -1, -1};
    chain.size = 1;
    walk(walk, heatScore(int(i)), kEmptyDay);
  }
  // Best first, ties in the order found (a stable sort by score), sorted only as far as the
  // choice reads: a few chains are chosen from up to millions of candidates.
  const auto better = [](const Candidate& a, const Candidate& b) {
    return a.score > b.score || (a.score == b.score && a.seq < b.seq);
  };
  size_t sorted = 0;
  const auto sortUpTo = [&](size_t n) {
    n = std::min(n, candidates.size());
    std::partial_sort(candidates.begin() + qsizetype(sorted), candidates.begin() + qsizetype(n),
                      candidates.end(), better);
    sorted = n;
  };

  std::vector<Chain> chosen;
  std::vector<const Candidate*> picked;
  std::vector<char> used(nodes.size(), 0);
  for (size_t at = 0; at < candidates.size(); ++at) {
    if (int(chosen.size()) >= max) break;
    if (at == sorted) sortUpTo(std::max<size_t>(256, sorted * 2));
    const Candidate& c = candidates[at];
    int usedCount = 0;
    for (int k = 0; k < c.size; ++k) usedCount += used[size_t(c.ids[size_t(k)])];
    if (usedCount > c.size / 2.0) continue;
    const bool inside = std::any_of(picked.begin(), picked.end(), [&](const Candidate* p) {
      for (int k = 0; k < c.size; ++k) {
        if (std::find(p->ids.begin(), p->ids.begin() + p->size, c.ids[size_t(k)]) ==
            p->ids.begin() + p->size)
          return false;
      }
      return true;
    });
    if (inside) continue;
    picked.push_back(&c);
    Chain ids;
    for (int k = 0; k < c.size; ++k) {
      used[size_t(c.ids[size_t(k)])] = 1;
      ids << nodes[size_t(c.ids[size_t(k)])].id;
    }
    chosen.push_back(std::move(ids));
  }
  return chosen;
}

}  // namespace data
