#!/usr/bin/env python3
"""Turns the catalog's data files into C++: the `L` interface, one message table per
language and a dispatcher that calls every key by its index.

usage: gen_catalog.py DATA_DIR OUT_DIR

Checks on the way: every language answers every key (itself or through its fallback), and a
language that falls back to English answers with the English text only where
data/same_as_english.list allows it (an untranslated key reads as English to the user).
"""
import os
import re
import sys

FORMS = ["zero", "one", "two", "few", "many", "other"]
KINDS = {"int", "text", "any"}
ARG_MARK = 0xE000  # placeholders become private-use characters U+E000 + argument index
CPP_KEYWORDS = {"delete", "new", "default", "this", "class", "export", "continue", "return",
                "switch", "case", "operator", "template", "union", "register", "auto"}


class Fault(Exception):
    pass


def parse_quoted(line, pos, where):
    if pos >= len(line) or line[pos] != '"':
        raise Fault(f"{where}: expected a quoted text at column {pos + 1}")
    out, j = [], pos + 1
    while j < len(line):
        c = line[j]
        if c == "\\":
            nxt = line[j + 1:j + 2]
            if nxt == "n":
                out.append("\n")
            elif nxt in ('"', "\\"):
                out.append(nxt)
            else:
                raise Fault(f"{where}: unknown escape \\{nxt}")
            j += 2
            continue
        if c == '"':
            return "".join(out), j + 1
        out.append(c)
        j += 1
    raise Fault(f"{where}: unterminated text")


def read_keys(path):
    keys = []
    for no, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        m = re.fullmatch(r"(\w+)(?:\((.*)\))?", line)
        if not m:
            raise Fault(f"{path}:{no}: bad key line")
        args = []
        if m.group(2):
            for part in m.group(2).split(","):
                name, _, kind = (s.strip() for s in part.partition(":"))
                if kind not in KINDS:
                    raise Fault(f"{path}:{no}: unknown argument kind {kind!r}")
                args.append((name, kind))
        keys.append((m.group(1), args))
    return keys


def read_language(path, keyargs):
    locale, fallback, messages = None, None, {}
    for no, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        where = f"{path}:{no}"
        if not line or line.startswith("#"):
            continue
        if line.startswith("locale "):
            locale = line.split()[1]
            continue
        if line.startswith("fallback "):
            fallback = line.split()[1]
            continue
        m = re.match(r"(\w+)(?:\(([^)]*)\))?(?: by (\w+))?: ", line)
        if not m:
            raise Fault(f"{where}: bad message line")
        key, argtext, counted = m.groups()
        if key not in keyargs:
            raise Fault(f"{where}: unknown key {key}")
        if key in messages:
            raise Fault(f"{where}: {key} given twice")
        args = [a.strip() for a in argtext.split(",")] if argtext else []
        if args != [a for a, _ in keyargs[key]]:
            raise Fault(f"{where}: {key} takes ({', '.join(a for a, _ in keyargs[key])})")
        rest, pos = line, m.end()
        forms = {}
        if counted is None:
            text, pos = parse_quoted(rest, pos, where)
            forms["other"] = text
        else:
            if counted not in args or dict(keyargs[key])[counted] != "int":
                raise Fault(f"{where}: {key} cannot be counted by {counted}")
            while True:
                fm = re.match(r"(zero|one|two|few|many|other) ", rest[pos:])
                if not fm:
                    raise Fault(f"{where}: expected a form name")
                pos += fm.end()
                if fm.group(1) in forms:
                    raise Fault(f"{where}: form {fm.group(1)} given twice")
                forms[fm.group(1)], pos = parse_quoted(rest, pos, where)
                if rest.startswith(" · ", pos):
                    pos += 3
                    continue
                break
            if "other" not in forms:
                raise Fault(f"{where}: {key} has no other form")
        if pos != len(rest):
            raise Fault(f"{where}: text after the message")
        for text in forms.values():
            for name in re.findall(r"\{(\w*)\}", text):
                if name not in args:
                    raise Fault(f"{where}: {{{name}}} is not an argument of {key}")
        messages[key] = (forms, args.index(counted) if counted else -1)
    if not locale:
        raise Fault(f"{path}: no locale line")
    return locale, fallback, messages


def read_allowed(path, locales, keyargs):
    """The allow-list: lines `locale: key key ...`; a locale may have several lines."""
    allowed = {}
    for no, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        locale, sep, rest = line.partition(":")
        locale = locale.strip()
        if not sep or locale not in locales:
            raise Fault(f"{path}:{no}: expected `locale: keys` with a known locale")
        for key in rest.split():
            if key not in keyargs:
                raise Fault(f"{path}:{no}: unknown key {key}")
            allowed.setdefault(locale, set()).add(key)
    return allowed


def same_as_english(keys, english, full):
    """Keys whose text (every form, for a counted key) is the English text."""
    return [k for k, _ in keys if set(full[k][0].values()) == set(english[k][0].values())]


def check_english_texts(keys, langs, resolve, allowed):
    faults = []
    for locale in sorted(langs):
        if langs[locale][0] != "en":
            continue
        extra = [k for k in same_as_english(keys, resolve("en"), resolve(locale))
                 if k not in allowed.get(locale, set())]
        if extra:
            faults.append(f"{locale}: English text for {', '.join(extra)}")
    if faults:
        raise Fault("texts equal to English that same_as_english.list does not allow:\n  "
                    + "\n  ".join(faults))


def marked(text, args):
    for i, name in enumerate(args):
        text = text.replace("{" + name + "}", chr(ARG_MARK + i))
    return text


def cpp_literal(text):
    out = []
    for c in text:
        o = ord(c)
        if c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= o < 0x7F:
            out.append(c)
        elif o > 0xFFFF:
            out.append("\\U%08X" % o)
        else:
            out.append("\\u%04X" % o)
    return 'u"' + "".join(out) + '"'


def ident(key):
    return key + "_" if key in CPP_KEYWORDS else key


def cpp_type(kind):
    return {"int": "long long", "text": "const QString&", "any": "const QVariant&"}[kind]


def write_if_changed(path, content):
    if os.path.exists(path) and open(path, encoding="utf-8").read() == content:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def header(keys):
    out = ["// Generated from data/keys.txt by tools/catalog/gen_catalog.py. Do not edit.",
           "#pragma once", "", '#include "app/l10n/catalog_base.h"', "",
           "#include <QString>", "#include <QVariant>", "", "#include <memory>", "",
           "namespace l10n {", "",
           f"inline constexpr int kKeyCount = {len(keys)};", "",
           "// One member per message key; a key answers from its language's table by index.",
           "class L : public CatalogBase {", " public:",
           "  // The catalog of the app's current language (one per process: every window shows",
           "  // one language); throws std::logic_error before one was set.",
           "  static const L& of();",
           "  // Makes `catalog` current; earlier catalogs stay alive, so references from of()",
           "  // never dangle.",
           "  static void setCurrent(std::unique_ptr<const L> catalog);", ""]
    for i, (key, args) in enumerate(keys):
        name = ident(key)
        if not args:
            out.append(f"  QString {name}() const {{ return text({i}); }}")
            continue
        params = ", ".join(f"{cpp_type(k)} {a}" for a, k in args)
        pre, items = [], []
        for a, k in args:
            if k == "any":
                pre.append(f"const QString {a}Text = {a}.toString(); ")
                items.append(f"Arg({a}Text)")
            else:
                items.append(f"Arg({a})")
        body = "".join(pre) + f"return format({i}, {{{', '.join(items)}}});"
        line = f"  QString {name}({params}) const {{ {body} }}"
        if len(line) > 99:
            line = f"  QString {name}({params}) const {{\n    {body}\n  }}"
        out.append(line)
    out += ["", " protected:", "  using CatalogBase::CatalogBase;", "};", "",
            "}  // namespace l10n", ""]
    return "\n".join(out)


def table(locale, keys, messages):
    name = "".join(p.capitalize() for p in locale.split("_"))
    sym, text_sym, stored_sym = f"k{name}Messages", f"k{name}Text", f"k{name}Stored"
    # Every text once, one after the other; each form names its place in that run.
    places, runs, size = {}, [], 0

    def place(text):
        nonlocal size
        if text not in places:
            places[text] = size
            runs.append(text)
            size += len(text.encode("utf-16-le")) // 2
        return places[text], len(text.encode("utf-16-le")) // 2

    rows = []
    for key, args in keys:
        forms, counted = messages[key]
        names = [a for a, _ in args]
        one_inserts = (counted >= 0 and "one" in forms
                       and "{" + names[counted] + "}" in forms["one"])
        cells = []
        for f in FORMS:
            if f in forms:
                start, length = place(marked(forms[f], names))
                cells.append(f"{{{start}, {length}}}")
            else:
                cells.append("{0, -1}")
        rows.append(f"  {{{{{', '.join(cells)}}}, {counted}, {str(one_inserts).lower()}}},  // {key}")
    out = ["// Generated from the catalog's data files. Do not edit.",
           '#include "app/l10n/message.h"', "", "namespace l10n {", "namespace {", "",
           f"constexpr char16_t {text_sym}[] ="]
    out += [f"    {cpp_literal(text)}" for text in runs] or ['    u""']
    out[-1] += ";"
    out += ["", f"constexpr StoredMessage {stored_sym}[{len(keys)}] = {{"] + rows
    out += ["};", "", "}  // namespace", "",
            f"extern const MessageTable {sym};",
            f"const MessageTable {sym}{{{text_sym}, {stored_sym}}};", "",
            "}  // namespace l10n", ""]
    return sym, "\n".join(out)


def dispatch(keys):
    out = ["// Generated from data/keys.txt. Do not edit.", '#include "app/l10n/key_info.h"', "",
           '#include "app/l10n/l.h"', "", "namespace l10n {", "",
           "const std::array<KeyInfo, kKeyCount>& keyInfos() {",
           "  static const std::array<KeyInfo, kKeyCount> infos{{"]
    kinds = {"int": "ArgKind::Int", "text": "ArgKind::Text", "any": "ArgKind::Any"}
    for key, args in keys:
        argv = ", ".join(f'{{"{a}", {kinds[k]}}}' for a, k in args)
        out.append(f'      {{"{key}", {{{argv}}}}},')
    out += ["  }};", "  return infos;", "}", "",
            "QString callKey(const L& l, int key, const std::vector<QVariant>& a) {",
            "  switch (key) {"]
    for i, (key, args) in enumerate(keys):
        getter = {"int": "toLongLong", "text": "toString", "any": "value<QVariant>"}
        call = ", ".join(f"a.at({j}).{getter[k]}()" for j, (_, k) in enumerate(args))
        out.append(f"    case {i}: return l.{ident(key)}({call});")
    out += ["  }", "  return {};", "}", "", "}  // namespace l10n", ""]
    return "\n".join(out)


def main():
    data_dir, out_dir = sys.argv[1], sys.argv[2]
    keys = read_keys(os.path.join(data_dir, "keys.txt"))
    keyargs = dict(keys)
    langs = {}
    for name in sorted(os.listdir(data_dir)):
        if name.endswith(".txt") and name != "keys.txt":
            locale, fallback, messages = read_language(os.path.join(data_dir, name), keyargs)
            langs[locale] = (fallback, messages)
    resolved = {}

    def resolve(locale, seen=()):
        if locale in resolved:
            return resolved[locale]
        if locale in seen or locale not in langs:
            raise Fault(f"fallback chain of {locale} is broken")
        fallback, messages = langs[locale]
        full = dict(messages)
        missing = [k for k, _ in keys if k not in full]
        if missing:
            if not fallback:
                raise Fault(f"{locale}: no text for {', '.join(missing[:10])}")
            base = resolve(fallback, seen + (locale,))
            for k in missing:
                full[k] = base[k]
        resolved[locale] = full
        return full

    for locale in langs:
        resolve(locale)
    allow_path = os.path.join(data_dir, "same_as_english.list")
    allowed = read_allowed(allow_path, langs, keyargs) if os.path.exists(allow_path) else {}
    check_english_texts(keys, langs, resolve, allowed)

    gen = os.path.join(out_dir, "app", "l10n")
    os.makedirs(gen, exist_ok=True)
    write_if_changed(os.path.join(gen, "l.h"), header(keys))
    write_if_changed(os.path.join(gen, "dispatch.cpp"), dispatch(keys))
    for locale in sorted(langs):
        sym, code = table(locale, keys, resolve(locale))
        write_if_changed(os.path.join(gen, f"table_{locale}.cpp"), code)


if __name__ == "__main__":
    try:
        main()
    except Fault as fault:
        sys.exit(f"gen_catalog: {fault}")
