/*
 * Picks a bounded selection of record results while the run is still going. Each added item is
 * sorted into one of three kinds by rank, and a higher-ranking item pushes out the latest ones of
 * the lower kinds once the bound is reached. At the end the kinds are joined into the result, with
 * a note if anything was dropped.
 */
#include "core/import/import_item_list.h"

#include <fmt/format.h>

#include <algorithm>

namespace kalvento::core::import {
namespace {

// The index into `kinds_`, which is also the rank: a lower number is listed first and dropped
// last.
std::size_t kind_of(const ImportItemResult& item) {
  if (item.status == "failed") return 0;
  if (item.outcome == "created" || item.outcome == "updated") return 1;
  return 2;
}

}  // namespace

// With a bound of 3 and records 1 to 3 updated, a failed record 4 finds nothing ahead of it and is
// kept; the updated kind then has room for 2 and loses record 3. The list reads 4, 1, 2.
void ImportItemList::add(ImportItemResult item) {
  ++added_;
  const std::size_t kind = kind_of(item);
  std::size_t ahead = 0;
  // Counts the item's own kind as well, since earlier records of the same kind take precedence
  // over it.
  for (std::size_t k = 0; k <= kind; ++k) ahead += kinds_[k].size();
  if (ahead >= bound_) return;
  kinds_[kind].emplace_back(added_, std::move(item));
  // The kinds listed after it give up what no longer fits.
  ahead += 1;
  for (std::size_t k = kind + 1; k < kinds_.size(); ++k) {
    const std::size_t room = bound_ - std::min(ahead, bound_);
    if (kinds_[k].size() > room) kinds_[k].resize(room);
    ahead += kinds_[k].size();
  }
}

// Meant for one call after the last `add`: it empties the kinds, but `added_` keeps its count, so
// a second call would report everything as left out.
void ImportItemList::move_into(ImportResult& result) {
  std::vector<Numbered> listed;
  for (std::vector<Numbered>& kind : kinds_) {
    std::move(kind.begin(), kind.end(), std::back_inserter(listed));
    kind = {};
  }
  const bool cut = added_ > listed.size();
  // Joined by kind, the items are out of feed order; a complete list is put back into it by
  // number, a cut one stays grouped by rank.
  if (!cut) {
    std::sort(listed.begin(), listed.end(),
              [](const Numbered& a, const Numbered& b) { return a.first < b.first; });
  }
  result.items.clear();
  result.items.reserve(listed.size());
  for (Numbered& item : listed) result.items.push_back(std::move(item.second));
  result.items_note.reset();
  if (cut) {
    result.items_note = fmt::format(
        "{} kaydın yalnızca {} tanesi listelendi: önce hatalı, ardından yeni veya güncellenen "
        "kayıtlar. Özet sayılar tüm kayıtları kapsar.",
        added_, listed.size());
  }
}

}  // namespace kalvento::core::import
