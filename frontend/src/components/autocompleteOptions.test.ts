import { describe, expect, it } from "vitest";
import { filterAutocompleteOptions, isNewAutocompleteValue } from "./autocompleteOptions";

const options = (labels: string[]) =>
  labels.map((label, id) => ({ id, label, detail: "0 ürün" }));

describe("filterAutocompleteOptions", () => {
  const brands = options(["Adidas", "istanbul", "Işık", "Nike", "Puma"]);

  it.each([
    ["", ["Adidas", "istanbul", "Işık", "Nike", "Puma"]],
    ["  İST ", ["istanbul"]],
    ["ı", ["Işık"]],
    ["a", ["Adidas", "istanbul", "Puma"]],
    ["zz", []],
  ])("%j lists %j", (typed, expected) => {
    expect(filterAutocompleteOptions(brands, typed).map((option) => option.label)).toEqual(expected);
  });

  it("lists at most the first eight, in list order", () => {
    const many = options(Array.from({ length: 12 }, (_, i) => `Marka ${i}`));
    const labels = filterAutocompleteOptions(many, "marka").map((option) => option.label);
    expect(labels).toEqual(many.slice(0, 8).map((option) => option.label));
  });
});

describe("isNewAutocompleteValue", () => {
  it.each([
    ["İSTANBUL", ["istanbul"], false],
    [" Nike ", ["nike"], false],
    ["Nik", ["Nike"], true],
    ["   ", [], false],
    ["Giyim > Kadın", ["Giyim", "giyim > kadın"], false],
  ])("%j among %j is new: %s", (typed, labels, expected) => {
    expect(isNewAutocompleteValue(labels, typed)).toBe(expected);
  });
});
