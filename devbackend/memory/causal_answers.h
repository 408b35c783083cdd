#pragma once
// Seeded `causal_map` answers of any size, for benchmarks, equivalence tests and looking at
// large maps in the app (devbackend --causal-links N). About a quarter as many events as
// links, a few hubs of 30 to 100 links, Korean titles with policy and market words and
// shared subjects, every category, indicators, mixed strengths, and some backward, reverse
// and duplicate links.
#include <QDate>
#include <nlohmann/json.hpp>

namespace fakebackend {

struct CausalAnswerSpec {
  int links = 1000;
  int days = 30;  // the answer's "days" and the span its dates cover (at most 400)
  unsigned seed = 1;
  QDate today;  // Korea-time today; dates are "today - n"
};

nlohmann::ordered_json generateCausalMap(const CausalAnswerSpec& spec);

}  // namespace fakebackend
