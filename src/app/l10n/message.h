#pragma once

#include <QStringView>
#include <QtGlobal>

namespace l10n {

// Argument places in a stored text are the private-use characters kArgMark + index.
inline constexpr char16_t kArgMark = 0xE000;

enum Form { Zero, One, Two, Few, Many, Other, FormCount };

// One key in one language. A plain text is its Other form; absent forms are null views.
struct Message {
  QStringView forms[FormCount];
  signed char countArg;  // the argument that picks the form, -1 when the text is not counted
  bool oneInsertsCount;  // a one form with a fixed figure serves the count 1 alone
};

// How a language's table keeps a message: each form as a place in the language's one run of
// text. Offsets rather than pointers keep the tables (every key in every language) read-only
// data that the loader neither relocates nor copies when the app library is opened.
struct StoredText {
  quint32 start;
  qint32 size;  // -1: the language has no such form
};

struct StoredMessage {
  StoredText forms[FormCount];
  signed char countArg;
  bool oneInsertsCount;
};

// One language's messages, by key.
struct MessageTable {
  const char16_t* text;
  const StoredMessage* messages;

  // One form of a key; a null view when the language has none.
  QStringView form(int key, Form f) const {
    const StoredText& place = messages[key].forms[f];
    return place.size >= 0 ? QStringView(text + place.start, place.size) : QStringView();
  }

  Message operator[](int key) const {
    const StoredMessage& stored = messages[key];
    Message message{{}, stored.countArg, stored.oneInsertsCount};
    for (int f = 0; f < FormCount; ++f) message.forms[f] = form(key, Form(f));
    return message;
  }
};

}  // namespace l10n
