import { renderToStaticMarkup } from "react-dom/server";
import type { ReactElement } from "react";
import { describe, expect, it } from "vitest";
import { BrandsPage } from "./BrandsPage";
import { CategoriesPage } from "./CategoriesPage";
import type { LocalCatalogFrame, LocalCatalogPage } from "./localCatalogFrame";
import type { BrandEdit, CategoryEdit } from "./localCatalogModel";
import { LocalCatalogScreen } from "./LocalCatalogScreen";
import { initialLocalCatalogState } from "../../lib/state/localCatalogState";
import { info } from "../../lib/notice";

const resolved = async () => {};

function frame(fields: Partial<LocalCatalogFrame> = {}): LocalCatalogFrame {
  return {
    ...initialLocalCatalogState(),
    setLocalBrandName: () => {},
    setLocalCategoryName: () => {},
    setLocalCategoryParentId: () => {},
    setLocalOptionName: () => {},
    setLocalOptionValueName: () => {},
    setLocalOptionValueOptionId: () => {},
    refreshLocalCatalogs: resolved,
    handleSaveLocalBrand: resolved,
    handleSaveLocalCategory: resolved,
    handleSaveLocalOption: resolved,
    handleSaveLocalOptionValue: resolved,
    handleUpdateLocalBrand: resolved,
    handleDeleteLocalBrand: resolved,
    handleUpdateLocalCategory: resolved,
    handleDeleteLocalCategory: resolved,
    handleSyncTrendyolCategoriesToLocal: resolved,
    handleSyncTrendyolBrandsToLocal: resolved,
    ...fields,
  };
}

const screen = (page: LocalCatalogPage, fields: Partial<LocalCatalogFrame> = {}) =>
  renderToStaticMarkup(<LocalCatalogScreen page={page} {...frame(fields)} />);

const render = (element: ReactElement) => renderToStaticMarkup(element);

/** Each button as its name (the label of an icon button, else its text) and whether it is off. */
function buttons(html: string): Array<[string, boolean]> {
  return [...html.matchAll(/<button([^>]*)>(.*?)<\/button>/g)].map(([, attributes, inner]) => {
    const label = /aria-label="([^"]*)"/.exec(attributes)?.[1] ?? inner.replace(/<[^>]*>/g, "");
    return [label, attributes.includes("disabled")];
  });
}

/** The entries (value, text) of every select, in page order. */
const selects = (html: string) =>
  [...html.matchAll(/<select[^>]*>(.*?)<\/select>/g)].map(([, inner]) =>
    [...inner.matchAll(/<option value="([^"]*)"[^>]*>([^<]*)</g)].map((m) => [m[1], m[2]]),
  );

const brands = [
  { id: 1, name: "Apple", product_count: 3 },
  { id: 2, name: "Nike", product_count: 0 },
];

const categories = [
  { id: 1, parent_id: null, name: "Elektronik", full_path: "Elektronik", product_count: 0 },
  { id: 2, parent_id: 1, name: "Telefon", full_path: "Elektronik > Telefon", product_count: 4 },
  { id: 3, parent_id: null, name: "Ev", full_path: "Ev", product_count: 1 },
];

describe("the page headers", () => {
  it.each([
    ["brands", "Markalar", "Ürünlerde kullanılacak yerel marka ana verisini yönetin."],
    ["categories", "Kategoriler", "Ürünlerde kullanılacak yerel kategori ağacını yönetin."],
    [
      "options",
      "Seçenekler",
      "Varyant ve XML eşleştirme sözlüğünde kullanılacak seçenekleri yönetin.",
    ],
  ] as const)("%s: title, line, Yenile and the shared message line", (page, title, line) => {
    const html = screen(page, { localCatalogMessage: info("Marka kaydedildi.") });
    expect(html).toContain(`<h1>${title}</h1><p>${line}</p>`);
    expect(buttons(html)[0]).toEqual(["Yenile", false]);
    expect(html).toContain('<div class="inline-message" role="status">Marka kaydedildi.</div>');
    expect(screen(page)).not.toContain("inline-message");
  });
});

describe("the brand page", () => {
  it("offers the form and the Trendyol pull, and says when there is no brand", () => {
    const html = screen("brands");
    expect(html).toContain("Marka Ekle");
    expect(html).toMatch(/<input required="" placeholder="Örn\. [^"]+" value=""\/>/);
    expect(buttons(html)).toEqual([
      ["Yenile", false],
      ["Trendyol Markalarını Güncelle", false],
      ["Kaydet", false],
    ]);
    expect(html).toContain("Henüz marka yok.");
  });

  it("lists the brands with their counts; a save disables all but Yenile", () => {
    const html = screen("brands", { localBrands: brands, isSavingLocalCatalog: true });
    expect(html).not.toContain("Henüz marka yok.");
    expect(html).toContain(
      '<span role="cell"><strong>Apple</strong></span><span role="cell">3</span>',
    );
    expect(buttons(html)).toEqual([
      ["Yenile", false],
      ["Trendyol Markalarını Güncelle", true],
      ["Kaydet", true],
      ["Düzenle", true],
      ["Sil", true],
      ["Düzenle", true],
      ["Sil", true],
    ]);
  });

  it("a pull disables only its own button and says Güncelleniyor", () => {
    const html = screen("brands", { localBrands: brands, isSyncingTrendyolBrands: true });
    expect(buttons(html).slice(1, 4)).toEqual([
      ["Güncelleniyor", true],
      ["Kaydet", false],
      ["Düzenle", false],
    ]);
    expect(screen("categories", { isSyncingTrendyolBrands: true })).toContain(
      "Trendyol Kategorilerini Güncelle",
    );
  });

  it("a row in edit mode shows its edited name with save, cancel and delete", () => {
    const edit: BrandEdit = { id: 2, name: "Nike Türkiye" };
    const html = render(
      <BrandsPage frame={frame({ localBrands: brands })} edit={edit} setEdit={() => {}} />,
    );
    expect(html).toContain('aria-label="Marka adı" value="Nike Türkiye"');
    expect(html).not.toContain("<strong>Nike</strong>");
    expect(buttons(html).slice(2).map(([label]) => label)).toEqual([
      "Düzenle",
      "Sil",
      "Kaydet",
      "İptal",
      "Sil",
    ]);
  });
});

describe("the category page", () => {
  it("offers every category as a parent under Ana kategori", () => {
    const html = screen("categories", { localCategories: categories, localCategoryParentId: "2" });
    expect(html).toContain("Kategori Ekle");
    expect(html).toContain('placeholder="Örn. Telefon"');
    expect(html).toContain('<option value="2" selected="">Elektronik &gt; Telefon</option>');
    expect(html).toContain("<strong>Elektronik &gt; Telefon</strong>");
    expect(screen("categories")).toContain("Henüz kategori yok.");
  });

  it("an edited row offers no parent inside its own subtree", () => {
    const edit: CategoryEdit = { id: 1, name: "Elektronik", parentId: "" };
    const html = render(
      <CategoriesPage
        frame={frame({ localCategories: categories })}
        edit={edit}
        setEdit={() => {}}
      />,
    );
    // The add form's select comes first; the row's own select second.
    expect(selects(html)[1]).toEqual([
      ["", "Ana kategori"],
      ["3", "Ev"],
    ]);
    expect(html).toContain('aria-label="Kategori adı" value="Elektronik"');
  });
});

describe("the option page", () => {
  it("without options shows Seçenek yok and cannot save a value", () => {
    const html = screen("options");
    expect(selects(html)).toEqual([[["", "Seçenek yok"]]]);
    expect(buttons(html)).toEqual([
      ["Yenile", false],
      ["Seçenek Kaydet", false],
      ["Değer Kaydet", true],
    ]);
    expect(html).toContain("Henüz seçenek yok.");
  });

  it("shows each option's count from the server and at most twelve of its values", () => {
    const values = Array.from({ length: 14 }, (_, index) => ({
      id: index + 1,
      option_id: 5,
      value: `V${index + 1}`,
    }));
    const html = screen("options", {
      localOptions: [
        { id: 5, name: "Numara", value_count: 15 },
        { id: 6, name: "Hacim", value_count: 0 },
      ],
      localOptionValues: values,
    });
    expect(html).toContain("<strong>Numara</strong><span>15 değer</span>");
    expect(html).toContain("<strong>Hacim</strong><span>0 değer</span>");
    expect(html.match(/<li>/g)).toHaveLength(12);
    expect(html).toContain("<li>V12</li>");
    expect(html).not.toContain("<li>V13</li>");
    expect(html).toContain('<option value="5" selected="">Numara</option>');
    expect(buttons(html).at(-1)).toEqual(["Değer Kaydet", false]);
  });
});
