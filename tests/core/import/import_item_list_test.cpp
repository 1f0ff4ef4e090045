/*
 * Checks which items an ImportItemList with a bound of three hands over when more are added, and
 * the note it leaves beside them. A case adds items made by item(), moves the list into an
 * ImportResult and compares the names that come out.
 */
#include "core/import/import_item_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kalvento::core::import {
namespace {

using Texts = std::vector<std::string>;

// An item named by its kind and place: "f3" is the 3rd record, failed; "c" created, "u" updated,
// "s" skipped.
ImportItemResult item(const std::string& name) {
  // The name is stored as the product name, which is how the test recognises the item afterwards.
  ImportItemResult made;
  made.product_name = name;
  switch (name[0]) {
    case 'f':
      made.status = "failed";
      break;
    case 'c':
      made.status = "success";
      made.outcome = "created";
      break;
    case 'u':
      made.status = "success";
      made.outcome = "updated";
      break;
    default:
      made.status = "skipped";
      made.outcome = "skipped";
  }
  return made;
}

// The note is empty when nothing was left out.
struct Case {
  Texts added;
  Texts listed;
  std::optional<std::string> note;
};

std::string note_of(int records, int listed) {
  return std::to_string(records) + " kaydın yalnızca " + std::to_string(listed) +
         " tanesi listelendi: önce hatalı, ardından yeni veya güncellenen kayıtlar. Özet sayılar "
         "tüm kayıtları kapsar.";
}

// For c1, s2, f3, u4, f5 the failures f3 and f5 come first, then c1 as the earliest change; u4 and
// s2 are dropped. With three items or fewer, feed order stays.
TEST(ImportItemListTest, ListsEveryItemInFeedOrderUpToTheBoundThenFailuresAndChangesFirst) {
  const std::vector<Case> cases = {
      {{}, {}, std::nullopt},
      {{"s1", "f2", "c3"}, {"s1", "f2", "c3"}, std::nullopt},
      {{"c1", "s2", "f3", "u4", "f5"}, {"f3", "f5", "c1"}, note_of(5, 3)},
      {{"s1", "s2", "u3", "s4"}, {"u3", "s1", "s2"}, note_of(4, 3)},
      {{"u1", "s2", "c3", "c4", "c5"}, {"u1", "c3", "c4"}, note_of(5, 3)},
      {{"f1", "f2", "f3", "f4", "c5"}, {"f1", "f2", "f3"}, note_of(5, 3)},
      {{"s1", "s2", "s3", "s4"}, {"s1", "s2", "s3"}, note_of(4, 3)},
  };
  for (const Case& c : cases) {
    ImportItemList list(3);
    for (const std::string& name : c.added) list.add(item(name));
    ImportResult result;
    list.move_into(result);
    Texts listed;
    for (const ImportItemResult& listed_item : result.items) {
      listed.push_back(*listed_item.product_name);
    }
    const std::string label = ::testing::PrintToString(c.added);
    EXPECT_EQ(listed, c.listed) << label;
    EXPECT_EQ(result.items_note, c.note) << label;
  }
}

}  // namespace
}  // namespace kalvento::core::import
