// catalog-dump LANG: prints every key of one language as JSON, for reviews and translators.
// A key with arguments is called with each text argument set to "{name}" and each number
// argument set to every count of kCounts in turn (a second number stays 1).

#include "app/l10n/key_info.h"
#include "app/l10n/lookup.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

namespace {

constexpr long long kCounts[] = {0, 1, 2, 3, 4, 5, 11, 22, 100, 1000000, -1};

std::string utf8(const QString& text) { return text.toStdString(); }

nlohmann::ordered_json dumpKey(const l10n::L& catalog, int key, const l10n::KeyInfo& info) {
  std::vector<QVariant> args;
  int firstNumber = -1;
  for (std::size_t i = 0; i < info.args.size(); ++i) {
    const l10n::ArgInfo& arg = info.args[i];
    if (arg.kind == l10n::ArgKind::Int) {
      if (firstNumber < 0) firstNumber = static_cast<int>(i);
      args.emplace_back(1LL);
    } else {
      args.emplace_back(QStringLiteral("{%1}").arg(QString::fromLatin1(arg.name)));
    }
  }
  if (firstNumber < 0) return utf8(l10n::callKey(catalog, key, args));
  nlohmann::ordered_json byCount = nlohmann::ordered_json::object();
  for (long long count : kCounts) {
    args[firstNumber] = count;
    byCount[std::to_string(count)] = utf8(l10n::callKey(catalog, key, args));
  }
  return byCount;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: catalog-dump LANG   (for example ar, en, zh_Hant)\n");
    return 2;
  }
  std::unique_ptr<l10n::L> catalog;
  try {
    catalog = l10n::lookupL(intl::Locale::parse(argv[1]));
  } catch (const l10n::UnsupportedLocale& error) {
    std::fprintf(stderr, "catalog-dump: %s\n", error.what());
    return 1;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  const auto& infos = l10n::keyInfos();
  for (int key = 0; key < l10n::kKeyCount; ++key)
    out[infos[key].name] = dumpKey(*catalog, key, infos[key]);
  std::cout << out.dump(2) << '\n';
  return 0;
}
