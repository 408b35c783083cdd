/*
 * Publishes the app's current catalog through an atomic pointer, so readers take no lock, while a
 * list owns the catalogs.
 */
#include "app/l10n/l.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace l10n {
namespace {

std::mutex& currentMutex() {
  static std::mutex mutex;
  return mutex;
}

// Every catalog ever made current; the last one answers of().
std::vector<std::unique_ptr<const L>>& catalogs() {
  static std::vector<std::unique_ptr<const L>> all;
  return all;
}

std::atomic<const L*> current{nullptr};

}  // namespace

const L& L::of() {
  const L* catalog = current.load(std::memory_order_acquire);
  if (!catalog) throw std::logic_error("L.of called before a catalog was set");
  return *catalog;
}

void L::setCurrent(std::unique_ptr<const L> catalog) {
  if (!catalog) throw std::invalid_argument("L.setCurrent needs a catalog");
  std::lock_guard lock(currentMutex());
  current.store(catalog.get(), std::memory_order_release);
  // Earlier catalogs stay in the list, so a reference taken from of() before a language change
  // remains valid.
  catalogs().push_back(std::move(catalog));
}

}  // namespace l10n
