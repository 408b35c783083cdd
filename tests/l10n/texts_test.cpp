/*
 * Checks the finished texts of the 31 catalogs. One test calls every key through callKey with
 * generated arguments and looks for empty texts and leftover placeholders. The others compare
 * chosen texts word for word, check that zh_Hant falls back to zh, and count the parts of texts
 * that are split into lists or lines. Catalogs are made from a tag, and kLocales drives the loops
 * that run over whole sets of keys or parts.
 */
#include "app/l10n/key_info.h"
#include "app/l10n/lookup.h"
#include "catalog.h"

#include <gtest/gtest.h>

namespace l10n {
namespace {

// Written by hand and not read from the language table, so a new language is not reached by the
// loops below until it is added here.
const char* const kLocales[] = {"ar",  "bn", "cs", "de", "el", "en", "es",     "fa",
                                "fil", "fr", "he", "hi", "hu", "id", "it",     "ja",
                                "ko",  "ms", "nl", "pl", "pt", "ro", "ru",     "sv",
                                "sw",  "th", "tr", "uk", "vi", "zh", "zh_Hant"};

QString u8(const char* text) { return QString::fromUtf8(text); }

TEST(Catalog, EveryClassAnswersEveryKeyWithEveryArgumentFilledIn) {
  // Picked to reach different plural branches: 0, 1 and 2 for exact forms, 3 for few, 11 for the
  // Arabic many, 22 for the Polish few, 1000000 for the many of es, fr and it, and -1 for a kept
  // sign.
  const long long counts[] = {0, 1, 2, 3, 5, 11, 22, 100, 1000000, -1};
  for (const char* locale : kLocales) {
    const auto l = catalog(locale);
    for (int key = 0; key < kKeyCount; ++key) {
      const KeyInfo& info = keyInfos()[key];
      for (long long count : counts) {
        std::vector<QVariant> args;
        for (const ArgInfo& arg : info.args) {
          // The Int arguments of a key all share the count. Any other argument gets its own name
          // in angle brackets, so one called x becomes <x>, and a {x} found below can come only
          // from the pattern.
          if (arg.kind == ArgKind::Int)
            args.emplace_back(count);
          else
            args.emplace_back(QStringLiteral("<%1>").arg(QLatin1StringView(arg.name)));
        }
        const QString text = callKey(*l, key, args);
        SCOPED_TRACE(std::string(locale) + " " + info.name + " " + std::to_string(count));
        // Trimmed first, so a text of blanks fails too. An ASSERT leaves the whole test, so later
        // keys and languages are not tried after a failure here.
        ASSERT_FALSE(text.trimmed().isEmpty());
        for (const ArgInfo& arg : info.args) {
          EXPECT_FALSE(text.contains(QStringLiteral("{%1}").arg(QLatin1StringView(arg.name))));
        }
        // A character from kArgMark up to 0xE00F in a finished text would be a mark left standing
        // where an argument belongs.
        for (QChar c : text) ASSERT_FALSE(c.unicode() >= kArgMark && c.unicode() < 0xE010);
        // Without arguments the count changes nothing, so one pass is enough.
        if (info.args.empty()) break;
      }
    }
  }
}

TEST(Catalog, SampleTextsOfEveryLanguage) {
  struct {
    const char* locale;
    const char* cancel;
    const char* replyingToAna;
  } cases[] = {
      {"ar", "إلغاء", "رد على Ana"},
      {"bn", "বাতিল", "Ana-কে উত্তর"},
      {"cs", "Zrušit", "Odpověď uživateli Ana"},
      {"de", "Abbrechen", "Antwort an Ana"},
      {"el", "Ακύρωση", "Απάντηση προς Ana"},
      {"en", "Cancel", "Replying to Ana"},
      {"es", "Cancelar", "Respondiendo a Ana"},
      {"fa", "لغو", "پاسخ به Ana"},
      {"fil", "Kanselahin", "Sumasagot kay Ana"},
      {"fr", "Annuler", "En réponse à Ana"},
      {"he", "ביטול", "משיבים ל-Ana"},
      {"hi", "रद्द करें", "Ana को जवाब"},
      {"hu", "Mégse", "Válasz neki: Ana"},
      {"id", "Batal", "Membalas Ana"},
      {"it", "Annulla", "In risposta a Ana"},
      {"ja", "キャンセル", "Anaへの返信"},
      {"ko", "취소", "Ana에게 답글"},
      {"ms", "Batal", "Membalas Ana"},
      {"nl", "Annuleren", "Antwoord aan Ana"},
      {"pl", "Anuluj", "Odpowiedź dla: Ana"},
      {"pt", "Cancelar", "Respondendo a Ana"},
      {"ro", "Anulează", "Răspuns pentru Ana"},
      {"ru", "Отмена", "Ответ для Ana"},
      {"sv", "Avbryt", "Svarar Ana"},
      {"sw", "Ghairi", "Unamjibu Ana"},
      {"th", "ยกเลิก", "กำลังตอบกลับ Ana"},
      {"tr", "İptal", "Ana kişisine yanıt"},
      {"uk", "Скасувати", "Відповідь для Ana"},
      {"vi", "Hủy", "Đang trả lời Ana"},
      {"zh", "取消", "回复 Ana"},
      {"zh_Hant", "取消", "回覆 Ana"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const auto l = catalog(c.locale);
    EXPECT_EQ(l->cancel(), u8(c.cancel));
    // The name stays as given in every script and is not tied to one place: Hindi, Turkish and
    // Japanese put it first, English last.
    EXPECT_EQ(l->commentReplyingTo(QStringLiteral("Ana")), u8(c.replyingToAna));
  }
}

TEST(Catalog, TextsWithSeveralArgumentsAndSpecialCharacters) {
  EXPECT_EQ(catalog("ar")->czBasisNear(4, 9),
            u8("الروابط ضمن هذه المدة: 4 بلون داكن · البقية: 9 بلون خافت"));
  EXPECT_EQ(catalog("ar")->seriesTreeLabel(QStringLiteral("X"), 6),
            u8("مخطط لـ6 من الأحداث التي تفرّعت عن X، مرتبة حسب التاريخ"));
  // The argument takes a number as well as a text: 42 is written out where X stood above.
  EXPECT_EQ(catalog("ar")->seriesTreeLabel(QVariant(42), 2),
            u8("مخطط لـ2 من الأحداث التي تفرّعت عن 42، مرتبة حسب التاريخ"));
  // A null string is inserted as empty text, which leaves two spaces between "until" and "due" and
  // no placeholder.
  EXPECT_EQ(catalog("en")->talkBannedUntil(QString()),
            u8("Posting is suspended until  due to a rules violation."));
  EXPECT_EQ(catalog("en")->talkWhoAnon(12345), u8("Anon 12345"));
  EXPECT_EQ(catalog("fil")->talkWhoAnon(7), u8("Anon 7"));
  EXPECT_EQ(catalog("ja")->talkWhoAnon(7), u8("匿名7"));
  EXPECT_EQ(catalog("ja")->rankNth(3), u8("事件ランキング3位"));
  EXPECT_EQ(catalog("ja")->miniMinN(10), u8("10分"));
  EXPECT_EQ(catalog("it")->miniMinN(10), u8("10 min"));
  EXPECT_EQ(catalog("id")->miniLinesN(3), u8("3 baris"));
  EXPECT_EQ(catalog("ar")->miniLinesN(0), u8("0 سطر"));
  EXPECT_EQ(catalog("de")->deskReleaseTitle(), u8("Eine neue Version ist da"));
  // Hindi answers this key in English, unlike German above.
  EXPECT_EQ(catalog("hi")->deskReleaseTitle(), u8("A new version of Quillet is here"));
  // Compared with each other and not with fixed words: the wording may change as long as both keys
  // change together.
  EXPECT_EQ(catalog("fr")->czKindIntl(), catalog("fr")->cat_international());
  EXPECT_EQ(catalog("de")->tabRecall(), catalog("de")->appName());
  EXPECT_EQ(catalog("it")->findEmailBody().split(u'\n').at(1),
            u8("Se hai usato l'email, cerca nelle tue caselle di posta l'email di verifica "
               "di \"Quillet\"."));
  // Persian keeps its zero-width non-joiners; a figure of the text keeps its Persian digit.
  EXPECT_EQ(catalog("fa")->trackSinceLast(1), u8("۱ به\u200Cروزرسانی تازه از آخرین بازدید شما"));
  // An inserted count comes out in Latin digits, as the 2 here; the Persian digit in the line
  // above belongs to the text for 1.
  EXPECT_EQ(catalog("fa")->trackSinceLast(2), u8("2 به\u200Cروزرسانی تازه از آخرین بازدید شما"));
}

// durYearsMonths and confirmedN have one text for every number, so the words around the
// numbers must not agree with them: 1 year (only ever 1 yr 11 mo) and 1 month must read as
// well as 5 or 11.
TEST(Catalog, UncountedNumberTextsReadRightForOneAndMore) {
  struct {
    const char* locale;
    const char* years1Months11;
    const char* years2Months1;
  } spans[] = {
      {"ar", "سنوات: 1، أشهر: 11", "سنوات: 2، أشهر: 1"}, {"fa", "1 سال و 11 ماه", "2 سال و 1 ماه"},
      {"he", "1 שנ׳ ו-11 חוד׳", "2 שנ׳ ו-1 חוד׳"},       {"hi", "1 वर्ष 11 माह", "2 वर्ष 1 माह"},
      {"fr", "1 a et 11 mois", "2 a et 1 mois"},         {"it", "1 a. e 11 m.", "2 a. e 1 m."},
  };
  for (const auto& c : spans) {
    SCOPED_TRACE(c.locale);
    const auto l = catalog(c.locale);
    // The two calls give each number a turn at 1 and a turn above it: 1 year with 11 months, then
    // 2 years with 1 month.
    EXPECT_EQ(l->durYearsMonths(1, 11), u8(c.years1Months11));
    EXPECT_EQ(l->durYearsMonths(2, 1), u8(c.years2Months1));
  }
  struct {
    const char* locale;
    const char* one;
  } confirmed[] = {
      {"ar", "مؤكَّد: 1"},        {"cs", "potvrzeno: 1"}, {"el", "επιβεβαιωμένες: 1"},
      {"fr", "confirmées : 1"}, {"he", "מאומתות: 1"},   {"it", "confermate: 1"},
  };
  for (const auto& c : confirmed) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(catalog(c.locale)->confirmedN(1), u8(c.one));
  }
  // The span of a one-day event stands alone as the period value and after a preposition.
  EXPECT_EQ(catalog("fr")->spanConcluded(catalog("fr")->durOneDay()), u8("Clos après un jour"));
  EXPECT_EQ(catalog("de")->durOneDay(), u8("1 Tag"));
}

TEST(Catalog, TraditionalChineseFallsBackToSimplified) {
  const auto hant = catalog("zh_Hant");
  EXPECT_EQ(hant->daysAgo(2), u8("2 天前"));
  EXPECT_EQ(hant->yearsAgoToday(5), u8("5 年前的今天"));
  EXPECT_EQ(hant->talkWhoAnon(3), u8("匿名3"));
  EXPECT_EQ(hant->releaseNotify(), u8("新版本提醒"));
  EXPECT_EQ(hant->commentsSortNew(), catalog("zh")->commentsSortNew());
  // This key has a traditional text of its own, so the fallback works key by key and does not swap
  // the whole catalog for the simplified one.
  EXPECT_NE(hant->commentReplyingTo(u8("A")), catalog("zh")->commentReplyingTo(u8("A")));
}

TEST(Catalog, ListsAndLinesHoldTheirParts) {
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    const auto l = catalog(locale);
    // The examples are packed into one text with a bar between them. A translation must keep
    // exactly three bars and put no blanks beside them.
    const QStringList examples = l->recallExamples().split(u'|');
    EXPECT_EQ(examples.size(), 4);
    for (const QString& example : examples) {
      EXPECT_FALSE(example.isEmpty());
      EXPECT_EQ(example, example.trimmed());
    }
    EXPECT_EQ(l->czBranchFoot(u8("D"), u8("help@x.test")).count(u8("help@x.test")), 1);
    EXPECT_EQ(l->talkRulesDo().split(u'\n').size(), 3);
    // Blank lines are allowed in this list only. The lists before and after it are split without
    // SkipEmptyParts, so an empty line or a line break at the end would add a part and fail.
    EXPECT_EQ(l->talkRulesDont().split(u'\n', Qt::SkipEmptyParts).size(), 6);
    EXPECT_EQ(l->talkRulesHow().split(u'\n').size(), 6);
    EXPECT_EQ(l->feedEmpty().count(u'\n'), 1);
    EXPECT_EQ(l->trackEmpty().count(u'\n'), 1);
    // A text that ended in its only line break would pass the count above with an empty second
    // line.
    EXPECT_FALSE(l->trackEmpty().endsWith(u'\n'));
  }
}

}  // namespace
}  // namespace l10n
