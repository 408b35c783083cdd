// Main chains through a map: paths of at least medium links that lead from the cause side
// towards the effect side in date order, never between two headlines of one subject.
#include <QRegularExpression>
#include <algorithm>
#include <array>

#include "app/data/map_graph.h"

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
const QRegularExpression& marketReact() {
  static const QRegularExpression re(
      QStringLiteral("(주가|주식|증시|급락|급등|폭락|관련주|상장|IPO|실적|환율|금리|지수|물가|채권|"
                     "국채|유가|시가총액|신용등급|코스피|나스닥|달러|엔화|원화)"),
      kUnicode);
  return re;
}

const QSet<QString>& stopWords() {
  static const QSet<QString> words = [] {
    QSet<QString> s;
    for (const char* w : {"논란", "의혹", "발언", "총리", "대통령", "검토", "추진", "관련", "이후",
                          "가능성", "금리", "인상", "인하", "동결", "전망", "결정", "발표", "우려",
                          "강화", "논의", "정책", "초기", "체제", "급락", "급등", "증시", "주가",
                          "관세", "협상", "합의", "대상", "준비", "움직임", "재개", "요구", "압박"})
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
  return !marketReact().match(b.title).hasMatch();
}

struct Candidate {
  std::array<int, 4> ids;
  int size;
  double score;
};

}  // namespace

QStringList subjectsOf(const QString& title) {
  QStringList out;
  for (QString piece : title.split(subjectSplit())) {
    const QRegularExpressionMatch m = josa().match(piece);
    if (m.hasMatch()) piece.remove(m.capturedStart(), m.capturedLength());
    if (piece.size() >= 2 && !stopWords().contains(piece) && !out.contains(piece)) out << piece;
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

  struct Step {
    int to;
    int strength;
    const std::optional<QString>* toOn;
  };
  std::vector<std::vector<Step>> out(nodes.size());
  for (const MapEdge& e : edges) {
    const int a = indexOf(e.from), b = indexOf(e.to);
    if (a < 0 || b < 0 || e.strength < 2) continue;
    if (sideAt(b) < sideAt(a)) continue;
    if (e.fromOn && e.toOn && *e.fromOn > *e.toOn) continue;
    if (sameSubjectOf(nodes[size_t(a)], subjectsAt(a), nodes[size_t(b)], subjectsAt(b))) continue;
    out[size_t(a)].push_back({b, e.strength, &e.toOn});
  }

  const auto heatScore = [&](int i) { return std::min(nodes[size_t(i)].heat / 4.0, 6.0); };
  std::vector<Candidate> candidates;
  Candidate chain{};
  const std::function<void(double, const QString*)> walk = [&](double score,
                                                                 const QString* lastDate) {
    const int first = chain.ids[0], last = chain.ids[size_t(chain.size - 1)];
    if (chain.size >= 2 && sideAt(first) < sideAt(last)) {
      const bool across = nodes[size_t(first)].chainSide() == CzSide::cause &&
                          nodes[size_t(last)].chainSide() == CzSide::effect;
      candidates.push_back({chain.ids, chain.size, score + 4.0 * chain.size + (across ? 8 : 0)});
    }
    if (chain.size >= 4) return;
    for (const Step& s : out[size_t(last)]) {
      if (std::find(chain.ids.begin(), chain.ids.begin() + chain.size, s.to) !=
          chain.ids.begin() + chain.size)
        continue;
      if (*s.toOn && !lastDate->isEmpty() && **s.toOn < *lastDate) continue;
      chain.ids[size_t(chain.size++)] = s.to;
      walk(score + 2.0 * s.strength + heatScore(s.to), *s.toOn ? &**s.toOn : lastDate);
      --chain.size;
    }
  };
  static const QString none;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const MapNode& n = nodes[i];
    if (n.indicator || n.chainSide() == CzSide::effect) continue;
    // A duplicate id walks from the node the index holds, as the edges do.
    const int start = indexOf(n.id);
    chain.ids = {start, -1, -1, -1};
    chain.size = 1;
    walk(heatScore(int(i)), &none);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

  std::vector<Chain> chosen;
  std::vector<const Candidate*> picked;
  std::vector<char> used(nodes.size(), 0);
  for (const Candidate& c : candidates) {
    if (int(chosen.size()) >= max) break;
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
