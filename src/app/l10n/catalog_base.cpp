/*
 * Answers catalog keys from the language's static table: a plain text as a view of the stored
 * characters, one with arguments by choosing its form and copying it piece by piece around them.
 */
#include "app/l10n/catalog_base.h"

#include "app/l10n/plural_choice.h"

namespace l10n {

QString CatalogBase::text(int key) const {
  const QStringView stored = table_->form(key, Other);
  // The tables are static, so the text can be handed out without a copy.
  return QString::fromRawData(reinterpret_cast<const QChar*>(stored.utf16()), stored.size());
}

QString CatalogBase::format(int key, std::initializer_list<Arg> args) const {
  const Message message = (*table_)[key];
  const Arg* argv = args.begin();
  // The counted argument has to be a number, since a text argument leaves its number at 0.
  const QStringView form = message.countArg >= 0
                               ? chooseForm(message, localeName_, argv[message.countArg].number)
                               : message.forms[Other];
  QString out;
  out.reserve(form.size() + 24);
  qsizetype start = 0;
  for (qsizetype i = 0; i < form.size(); ++i) {
    const char16_t c = form[i].unicode();
    // With two arguments, U+E001 gives index 1 and is replaced, while U+E002 gives 2 and stays in
    // the text.
    const auto index = static_cast<std::size_t>(c - kArgMark);
    if (c < kArgMark || index >= args.size()) continue;
    out.append(form.sliced(start, i - start));
    const Arg& arg = argv[index];
    if (arg.isNumber) {
      out.append(QString::number(arg.number));  // ASCII digits, no grouping
    } else {
      out.append(arg.text);
    }
    start = i + 1;
  }
  out.append(form.sliced(start));
  return out;
}

}  // namespace l10n
