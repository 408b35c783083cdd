/*
 * Holds the built-in drawings and decides which of them fit an event. The rows become a hash from
 * category key to photos on first use, and categoryPhotos hands out lists from it by reference.
 * photoCandidates passes such a list to photoCandidatesIn, where the rules live: the event must
 * first pass the memorial, sensitive and category checks, then a photo must pass its country and
 * keyword checks.
 */
#include "app/data/photos.h"

#include <QHash>

namespace data {
namespace {

// Our own plain drawings (assets/photos/make-photos.sh), so the credit names this app.
const QString kCredit = QStringLiteral("Quillet · CC0");

struct Row {
  const char* category;
  int number;
  const char* caption;
  const char* onlyCountry;
};

// Captions describe the scene each drawing stands for.
constexpr Row kRows[] = {
    {"politics", 1, "강 건너로 바라본 의사당", "KR"},
    {"society", 1, "언덕에서 내려다본 도시", "KR"},
    {"economy", 1, "하늘에서 본 컨테이너 항구", nullptr},
    {"economy", 2, "부두에 쌓인 컨테이너", nullptr},
    {"economy", 3, "해 질 녘의 항만 크레인", nullptr},
    {"stock", 1, "업무 지구의 고층 빌딩", "KR"},
    {"stock", 2, "금융가의 빌딩 숲", "KR"},
    {"stock", 3, "강변의 업무 지구", "KR"},
    {"stock", 4, "오르내리는 시세 곡선", nullptr},
    {"stock", 5, "상승하는 시세 곡선", nullptr},
    {"finance", 1, "은행 본점 건물", nullptr},
    {"finance", 2, "동전 모양의 조형물", nullptr},
    {"real_estate", 1, "언덕 위 주택 지붕", nullptr},
    {"real_estate", 2, "새로 지은 아파트 단지", nullptr},
    {"sports", 1, "경기장의 공", nullptr},
    {"sports", 2, "경기장 트랙", nullptr},
    {"international", 1, "바다 위에서 본 지구", nullptr},
    {"international", 2, "항구에 들어오는 화물선", nullptr},
    {"it_science", 1, "연구소의 화면", nullptr},
    {"culture", 1, "공연장 지붕", nullptr},
    {"culture", 2, "미술관 전시실", nullptr},
};

// Built once, on the first call, and never changed afterwards, so references into it stay valid
// for later callers.
const QHash<QString, QList<Photo>>& table() {
  static const QHash<QString, QList<Photo>> t = [] {
    QHash<QString, QList<Photo>> out;
    for (const Row& r : kRows) {
      const QString cat = QString::fromLatin1(r.category);
      Photo p;
      // The number is padded to two digits: "economy" with 2 gives assets/photos/economy_02.jpg,
      // and the file on disk must carry that name.
      p.asset =
          QStringLiteral("assets/photos/%1_%2.jpg").arg(cat).arg(r.number, 2, 10, QLatin1Char('0'));
      p.credit = kCredit;
      p.caption = QString::fromUtf8(r.caption);
      if (r.onlyCountry) p.onlyCountry = QString::fromLatin1(r.onlyCountry);
      out[cat].append(p);
    }
    return out;
  }();
  return t;
}

}  // namespace

const QList<Photo>& categoryPhotos(const QString& category) {
  static const QList<Photo> none;
  auto it = table().find(category);
  return it == table().end() ? none : *it;
}

int photoCount() { return int(std::size(kRows)); }

// One keyword found in the title is enough. Keywords under two characters are skipped, since a
// single letter or syllable would match unrelated titles, and an empty list matches nothing.
bool photoRelevant(const QString& title, const QStringList& keywords) {
  for (const QString& k : keywords)
    if (k.size() >= 2 && title.contains(k, Qt::CaseSensitive)) return true;
  return false;
}

QList<Photo> photoCandidatesIn(const QList<Photo>& photos, const QString& category,
                               const QStringList& countries, bool memorial, bool sensitive,
                               const QString& title) {
  QList<Photo> out;
  if (memorial || sensitive) return out;
  if (category == QLatin1String("accident") || category == QLatin1String("crime") ||
      category == QLatin1String("etc"))
    return out;
  for (const Photo& p : photos) {
    // A photo without onlyCountry suits any event; one marked "KR" needs "KR" among the event's
    // countries.
    if (p.onlyCountry && !countries.contains(*p.onlyCountry)) continue;
    if (photoRelevant(title, p.keywords)) out.append(p);
  }
  return out;
}

QList<Photo> photoCandidates(const QString& category, const QStringList& countries, bool memorial,
                             bool sensitive, const QString& title) {
  return photoCandidatesIn(categoryPhotos(category), category, countries, memorial, sensitive,
                           title);
}

}  // namespace data
