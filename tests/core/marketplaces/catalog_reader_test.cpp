/*
 * Checks how a marketplace's nested category JSON becomes one flat list, each parent standing
 * directly before its own subtree. Every expected category is written as a single text line, so a
 * case compares the whole list, order included, in one assertion. The failure cases show that an
 * unreadable entry or too much nesting raises an error for the whole answer instead of returning
 * the categories read so far.
 */
#include "core/marketplaces/catalog_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::user_error_text;
using nlohmann::json;

// "id|name|full path|parent id or -|leaf or branch", one line per category.
std::vector<std::string> lines(const std::vector<MarketplaceCatalogCategory>& categories) {
  std::vector<std::string> result;
  for (const auto& c : categories) {
    result.push_back(c.marketplace_category_id + "|" + c.name + "|" + c.full_path + "|" +
                     c.parent_category_id.value_or("-") + "|" + (c.is_leaf ? "leaf" : "branch"));
  }
  return result;
}

// Builds a chain with one child per level, from the inside out: the deepest node comes first and
// each parent is wrapped around it. nested_tree(3) gives 1 > 2 > 3, with node 3 lacking a children
// member.
json nested_tree(int levels) {
  json node = {{"id", levels}, {"name", "L" + std::to_string(levels)}};
  for (int level = levels - 1; level >= 1; --level) {
    node = {{"id", level}, {"name", "L" + std::to_string(level)}, {"children", {node}}};
  }
  return {{"categories", {node}}};
}

TEST(CatalogReaderTest, TreesFlattenDepthFirstWithPathsParentsAndLeaves) {
  // A category's own fullPath replaces the computed one and is what its children extend, and its
  // own parentId wins over the enclosing node. A boolean leaf flag overrides the structure: A is a
  // leaf despite its child, E a branch without any. The text "true" does not count as a flag, so C
  // stays a branch because of D.
  const struct {
    const char* name;
    const char* answer;
    std::vector<std::string> lines;
  } cases[] = {
      {"two levels under a root",
       R"({"categories":[{"id":1,"name":"Giyim","subCategories":[
            {"id":2,"name":"Kadın","subCategories":[{"id":3,"name":"Elbise"}]},
            {"id":4,"name":"Erkek","children":[{"id":5,"name":"Gömlek"}]}]}]})",
       {"1|Giyim|Giyim|-|branch", "2|Kadın|Giyim > Kadın|1|branch",
        "3|Elbise|Giyim > Kadın > Elbise|2|leaf", "4|Erkek|Giyim > Erkek|1|branch",
        "5|Gömlek|Giyim > Erkek > Gömlek|4|leaf"}},
      {"own parent id and full path",
       R"({"categories":[{"categoryId":"r","categoryName":"Kök","fullPath":"Ana > Kök",
            "children":[{"id":"c","name":"Alt","parentId":"other"}]}]})",
       {"r|Kök|Ana > Kök|-|branch", "c|Alt|Ana > Kök > Alt|other|leaf"}},
      {"leaf flags",
       R"({"categories":[{"id":1,"name":"A","isLeaf":true,"children":[{"id":2,"name":"B"}]},
            {"id":3,"name":"C","isLeaf":"true","children":[{"id":4,"name":"D"}]},
            {"id":5,"name":"E","is_leaf":false}]})",
       {"1|A|A|-|leaf", "2|B|A > B|1|leaf", "3|C|C|-|branch", "4|D|C > D|3|leaf",
        "5|E|E|-|branch"}},
      {"the first children member decides",
       R"({"categories":[{"id":1,"name":"A","subCategories":null,"children":[{"id":2,"name":"B"}]}]})",
       {"1|A|A|-|leaf"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines(parse_categories(json::parse(c.answer), "categories")), c.lines) << c.name;
  }
}

TEST(CatalogReaderTest, OneBadCategoryOrATreeTooDeepFailsTheWholeAnswer) {
  EXPECT_EQ(user_error_text([] {
              parse_categories(json::parse(R"({"categories":[{"id":1,"name":"A"},{"id":2}]})"),
                               "categories");
            }),
            R"(Zorunlu alan bulunamadi: ["name", "categoryName", "category_name"])");
  // The string "x" has neither id nor name; the error lists the id aliases because the id is
  // looked up first.
  EXPECT_EQ(user_error_text([] {
              parse_categories(
                  json::parse(R"({"categories":[{"id":1,"name":"A","children":["x"]}]})"),
                  "categories");
            }),
            R"(Zorunlu alan bulunamadi: ["id", "categoryId", "category_id"])");
  EXPECT_EQ(user_error_text([] { parse_categories(json::parse("{}"), "data.list"); }),
            "JSON array path bulunamadi: data.list");

  // The limit is inclusive: 32 levels still give 32 categories, and one more fails.
  EXPECT_EQ(parse_categories(nested_tree(32), "categories").size(), 32u);
  EXPECT_EQ(user_error_text([] { parse_categories(nested_tree(33), "categories"); }),
            "Kategori ağacı 32 seviyeden derin olamaz.");
}

}  // namespace
}  // namespace kalvento::core::marketplaces
