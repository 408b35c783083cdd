/*
 * Checks which plural form a count selects, first through the finished texts of real catalogs,
 * then directly through chooseForm on hand-made messages. A row of the first table names a
 * language, a count and a small lambda that calls one counted method, so a single loop covers
 * methods of different names. In the second table the texts are the names of the forms, which
 * shows the branch taken even where two real forms would read alike.
 */
#include "app/l10n/lookup.h"
#include "app/l10n/plural_choice.h"
#include "catalog.h"

#include <gtest/gtest.h>

#include <functional>

namespace l10n {
namespace {

struct Case {
  const char* language;
  long long count;
  // The count is the only thing that varies; a method with more arguments is wrapped with the
  // others fixed.
  std::function<QString(const L&, long long)> key;
  const char* expected;
};

const auto entriesCount = [](const L& l, long long n) { return l.entriesCount(n); };
const auto czGapDays = [](const L& l, long long n) { return l.czGapDays(n); };
const auto durDays = [](const L& l, long long n) { return l.durDays(n); };
const auto durYears = [](const L& l, long long n) { return l.durYears(n); };
const auto moreTopics = [](const L& l, long long n) { return l.moreTopics(n); };
const auto sourcesN = [](const L& l, long long n) { return l.sourcesN(n); };
const auto checkedNew = [](const L& l, long long n) { return l.checkedNew(n); };
const auto czMoreOpen = [](const L& l, long long n) { return l.czMoreOpen(n); };
const auto czHiddenOpen = [](const L& l, long long n) { return l.czHiddenOpen(n); };
const auto czBranchMore = [](const L& l, long long n) { return l.czBranchMore(n); };
const auto notifyTrackedN = [](const L& l, long long n) { return l.notifyTrackedN(n); };
const auto czNew7Full = [](const L& l, long long n) { return l.czNew7Full(n); };
const auto yearsAgoToday = [](const L& l, long long n) { return l.yearsAgoToday(n); };
// The second argument stays 3, so the two Czech rows that use this differ only in the part about
// causes.
const auto czTreeLabelByCauses = [](const L& l, long long n) { return l.czTreeLabel(n, 3); };

// Arabic 103 leaves 3 by n % 100 and reads like 3, but 102 leaves 2 and still takes other, because
// the two form is for exactly 2. Czech does not look at the last digit: 22 reads like 5, not like
// 2. A message may also have its own text for 0, which wins over the rule of the language: English
// notifyTrackedN(0) names no number, while sourcesN(0) gives 0 sources.
TEST(PluralChoice, PicksTheFormsOfTheLanguageParts) {
  const Case cases[] = {
      // Arabic: exact forms, then few 3-10, many 11-99, other 100-102, again by n % 100.
      {"ar", 0, entriesCount, "0 سجل"},
      {"ar", 0, czGapDays, "في اليوم نفسه"},
      {"ar", 0, czNew7Full, "0 سجل جديد خلال آخر 7 أيام"},
      {"ar", 1, entriesCount, "سجل واحد"},
      {"ar", 2, entriesCount, "سجلان"},
      {"ar", 3, czGapDays, "بعد 3 أيام"},
      {"ar", 10, entriesCount, "10 سجلات"},
      {"ar", 11, entriesCount, "11 سجلًا"},
      {"ar", 99, entriesCount, "99 سجلًا"},
      {"ar", 100, entriesCount, "100 سجل"},
      {"ar", 101, entriesCount, "101 سجل"},
      {"ar", 102, entriesCount, "102 سجل"},
      {"ar", 103, entriesCount, "103 سجلات"},
      {"ar", 111, entriesCount, "111 سجلًا"},
      {"ar", -1, entriesCount, "-1 سجلًا"},
      // Czech: few for 2-4 only.
      {"cs", 1, durDays, "1 den"},
      {"cs", 2, durDays, "2 dny"},
      {"cs", 4, durDays, "4 dny"},
      {"cs", 5, durDays, "5 dní"},
      {"cs", 22, durDays, "22 dní"},
      {"cs", 1, czTreeLabelByCauses,
       "Diagram propojující 1 možnou dřívější příčinu a 3 následných změn, řazený podle data"},
      {"cs", 3, czTreeLabelByCauses,
       "Diagram propojující 3 možné dřívější příčiny a 3 následných změn, řazený podle data"},
      // Filipino: a one form with a fixed 1 serves 1 alone.
      {"fil", 1, czHiddenOpen, "Ipakita ang 1 nakatagong pangyayari"},
      {"fil", 3, czHiddenOpen, "Ipakita ang lahat ng 3 nakatagong pangyayari"},
      {"fil", 5, moreTopics, "5 pang paksa"},
      {"fil", 14, moreTopics, "14 pang paksa"},
      // French and Portuguese count 0 as one.
      {"fr", 0, sourcesN, "0 source"},
      {"fr", 0, czMoreOpen, "Afficher 0 événements liés de plus"},
      {"fr", 0, notifyTrackedN, "Aucun événement suivi"},
      {"pt", 0, sourcesN, "0 fonte"},
      {"pt", 0, checkedNew, "Adicionamos 0 novidades."},
      {"bn", 0, sourcesN, "0টি সূত্র"},
      {"hi", 0, czGapDays, "0 दिन बाद"},
      {"en", 0, sourcesN, "0 sources"},
      {"en", 0, notifyTrackedN, "No tracked events"},
      // Hebrew: the two form where given, else other.
      {"he", 2, entriesCount, "שתי רשומות"},
      {"he", 2, czMoreOpen, "הצגת 2 אירועים מקושרים נוספים"},
      {"he", 2, yearsAgoToday, "היום, לפני שנתיים"},
      // Multiples of a million are many in es, fr and it.
      {"es", 1000000, durYears, "1000000 de años"},
      {"es", 2000000, durYears, "2000000 de años"},
      {"es", 1000001, durYears, "1000001 años"},
      {"es", 1000000, moreTopics, "1000000 temas más"},
      {"fr", 1000000, durDays, "1000000 de jours"},
      {"it", 1000000, czGapDays, "1000000 di giorni dopo"},
      {"it", 1000000, czBranchMore, "Mostra 1000000 rami in più"},
      // The sign is kept: -1 is no "one".
      {"sv", -1, checkedNew, "-1 nya uppdateringar har lagts till."},
      {"en", -1, sourcesN, "-1 sources"},
      {"fil", -1, czHiddenOpen, "Ipakita ang lahat ng -1 nakatagong pangyayari"},
      {"id", 1, sourcesN, "1 sumber"},
      {"id", 0, notifyTrackedN, "Tidak ada peristiwa dipantau"},
      {"ja", 1, sourcesN, "出典 1か所"},
      {"zh_Hant", 5, yearsAgoToday, "5 年前的今天"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
    // The catalog is a temporary that lives to the end of the full expression, so the reference
    // handed to key is valid for the whole call.
    EXPECT_EQ(c.key(*catalog(c.language), c.count), QString::fromUtf8(c.expected));
  }
}

// The choice itself, over forms that tell apart which one was taken.
TEST(PluralChoice, OneFormThatDoesNotInsertTheCountServesOneAlone) {
  // Empty slots are forms the message does not give. The flag at the end is all that separates
  // inserting from fixed: it tells whether the one form inserts the count.
  const Message inserting{{{}, u"one", {}, {}, {}, u"other"}, 0, true};
  const Message fixed{{{}, u"one", {}, {}, {}, u"other"}, 0, false};
  const Message withFew{{{}, u"one", {}, u"few", u"many", u"other"}, 0, true};
  // With inserting, Filipino 3, 5 and 11 take one, while 4, 6, 9 and 14 take other: the last digit
  // decides. With fixed, 3 must go to other, since a one form that does not insert the count would
  // be wrong for 3. French 0 splits in the same way, one for inserting and other for fixed.
  struct {
    const Message* message;
    const char16_t* language;
    long long count;
    const char16_t* form;
  } cases[] = {
      {&inserting, u"fil", 3, u"one"},       {&inserting, u"fil", 5, u"one"},
      {&inserting, u"fil", 11, u"one"},      {&inserting, u"fil", 4, u"other"},
      {&inserting, u"fil", 6, u"other"},     {&inserting, u"fil", 9, u"other"},
      {&inserting, u"fil", 14, u"other"},    {&fixed, u"fil", 1, u"one"},
      {&fixed, u"fil", 3, u"other"},         {&fixed, u"fil", 5, u"other"},
      {&inserting, u"fr", 0, u"one"},        {&fixed, u"fr", 0, u"other"},
      {&inserting, u"pt", 0, u"one"},        {&fixed, u"hi", 0, u"other"},
      {&inserting, u"sv", -1, u"other"},     {&withFew, u"cs", -2, u"other"},
      {&withFew, u"pl", 22, u"few"},         {&withFew, u"ru", 11, u"many"},
      {&withFew, u"uk", -1, u"many"},        {&inserting, u"zh_Hant", 1, u"one"},
      {&inserting, u"zh_Hant", 5, u"other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.language).toStdString() + " " + std::to_string(c.count));
    // The sign counts here too: Czech 2 would be few, but -2 takes other. Languages with the same
    // set of forms still differ, as Polish 22 is few and Russian 11 is many.
    EXPECT_EQ(chooseForm(*c.message, c.language, c.count), QStringView(c.form));
  }
}

}  // namespace
}  // namespace l10n
