#pragma once

#include "app/l10n/l.h"

namespace l10n {

// The catalog classes, one per display language. Each is built with its own fixed locale
// name and answers every key from its language's table.
#define QUILLET_L10N_LANGUAGE(Class, table)                                 \
  extern const MessageTable table;                                          \
  class Class : public L {                                                  \
   public:                                                                  \
    explicit Class(QString localeName) : L(std::move(localeName), table) {} \
  };

QUILLET_L10N_LANGUAGE(LAr, kArMessages)
QUILLET_L10N_LANGUAGE(LBn, kBnMessages)
QUILLET_L10N_LANGUAGE(LCs, kCsMessages)
QUILLET_L10N_LANGUAGE(LDe, kDeMessages)
QUILLET_L10N_LANGUAGE(LEl, kElMessages)
QUILLET_L10N_LANGUAGE(LEn, kEnMessages)
QUILLET_L10N_LANGUAGE(LEs, kEsMessages)
QUILLET_L10N_LANGUAGE(LFa, kFaMessages)
QUILLET_L10N_LANGUAGE(LFil, kFilMessages)
QUILLET_L10N_LANGUAGE(LFr, kFrMessages)
QUILLET_L10N_LANGUAGE(LHe, kHeMessages)
QUILLET_L10N_LANGUAGE(LHi, kHiMessages)
QUILLET_L10N_LANGUAGE(LHu, kHuMessages)
QUILLET_L10N_LANGUAGE(LId, kIdMessages)
QUILLET_L10N_LANGUAGE(LIt, kItMessages)
QUILLET_L10N_LANGUAGE(LJa, kJaMessages)
QUILLET_L10N_LANGUAGE(LKo, kKoMessages)
QUILLET_L10N_LANGUAGE(LMs, kMsMessages)
QUILLET_L10N_LANGUAGE(LNl, kNlMessages)
QUILLET_L10N_LANGUAGE(LPl, kPlMessages)
QUILLET_L10N_LANGUAGE(LPt, kPtMessages)
QUILLET_L10N_LANGUAGE(LRo, kRoMessages)
QUILLET_L10N_LANGUAGE(LRu, kRuMessages)
QUILLET_L10N_LANGUAGE(LSv, kSvMessages)
QUILLET_L10N_LANGUAGE(LSw, kSwMessages)
QUILLET_L10N_LANGUAGE(LTh, kThMessages)
QUILLET_L10N_LANGUAGE(LTr, kTrMessages)
QUILLET_L10N_LANGUAGE(LUk, kUkMessages)
QUILLET_L10N_LANGUAGE(LVi, kViMessages)

#undef QUILLET_L10N_LANGUAGE

extern const MessageTable kZhMessages;
class LZh : public L {
 public:
  explicit LZh(QString localeName) : L(std::move(localeName), kZhMessages) {}

 protected:
  LZh(QString localeName, const MessageTable& table) : L(std::move(localeName), table) {}
};

// Traditional Chinese: a key without a text of its own answers the Simplified Chinese
// text (the generator fills those places of its table from LZh's).
extern const MessageTable kZhHantMessages;
class LZhHant : public LZh {
 public:
  explicit LZhHant(QString localeName) : LZh(std::move(localeName), kZhHantMessages) {}
};

}  // namespace l10n
