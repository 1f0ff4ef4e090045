import { describe, expect, it } from "vitest";
import {
  brandSyncMessage,
  categorySyncMessage,
  optionIdForValue,
  optionValueChips,
  parentChoices,
  parentIdOrNull,
  shownOptionId,
  startCategoryEdit,
} from "./localCatalogModel";
import type { LocalCategoryDto } from "../../lib/records/catalog";

function category(id: number, fullPath: string, parentId: number | null = null): LocalCategoryDto {
  const name = fullPath.split(" > ").at(-1) ?? fullPath;
  return { id, parent_id: parentId, name, full_path: fullPath, product_count: 0 };
}

describe("the parents a category may move under", () => {
  const categories = [
    category(1, "Elektronik"),
    category(2, "Elektronik > Telefon", 1),
    category(3, "Elektronik > Telefon > Kılıf", 2),
    category(4, "Elektronik Aksesuar"),
    // A flat row whose path lies below, without a parent link, is still inside the subtree.
    category(5, "Elektronik > Tablet"),
    category(6, "elektronik > Kablo"),
    category(7, "Ev"),
  ];

  it.each([
    [1, [4, 6, 7]],
    [2, [1, 4, 5, 6, 7]],
    [3, [1, 2, 4, 5, 6, 7]],
    [7, [1, 2, 3, 4, 5, 6]],
  ])("category %i may go under %j", (id, expected) => {
    const row = categories.find((entry) => entry.id === id)!;
    expect(parentChoices(categories, row).map((entry) => entry.id)).toEqual(expected);
  });

  it("an edit starts from the row's own name and parent", () => {
    expect(startCategoryEdit(categories[2])).toEqual({ id: 3, name: "Kılıf", parentId: "2" });
    expect(startCategoryEdit(categories[0])).toEqual({ id: 1, name: "Elektronik", parentId: "" });
  });

  it.each([
    ["", null],
    ["12", 12],
  ])("the parent choice '%s' is sent as %s", (text, sent) => {
    expect(parentIdOrNull(text)).toBe(sent);
  });
});

describe("the option a new value goes under", () => {
  const options = [
    { id: 7, name: "Beden", value_count: 6 },
    { id: 3, name: "Renk", value_count: 10 },
  ];

  it.each([
    ["", options, 7, "7"],
    ["3", options, 3, "3"],
    ["", [], null, ""],
  ])("choice '%s' with %j gives %s and shows '%s'", (chosen, list, id, shown) => {
    expect(optionIdForValue(chosen, list)).toBe(id);
    expect(shownOptionId(chosen, list)).toBe(shown);
  });
});

describe("an option card's chips", () => {
  it("shows the first twelve values of its own option in list order", () => {
    const values = Array.from({ length: 30 }, (_, index) => ({
      id: index + 1,
      option_id: index % 2 === 0 ? 1 : 2,
      value: `Değer ${index + 1}`,
    }));
    const chips = optionValueChips(values, 2);
    expect(chips.map((chip) => chip.id)).toEqual([2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24]);
    expect(optionValueChips(values, 9)).toEqual([]);
  });
});

describe("the message after a Trendyol pull", () => {
  const result = { marketplace_name: "Trendyol", category_count: 1520, brand_count: 0 };

  it("names the marketplace and the count of its own kind", () => {
    expect(categorySyncMessage(result)).toBe("Trendyol üzerinden 1520 kategori güncellendi.");
    expect(brandSyncMessage(result)).toBe("Trendyol üzerinden 0 marka güncellendi.");
  });
});
