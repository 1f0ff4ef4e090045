import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import type { CatalogMappingFrame } from "./catalogMappingFrame";
import { CatalogMappingScreen } from "./CatalogMappingScreen";
import { initialCatalogMappingState } from "./catalogMappingState";

const resolved = async () => {};

function frame(fields: Partial<CatalogMappingFrame> = {}): CatalogMappingFrame {
  return {
    ...initialCatalogMappingState(),
    catalogFocusTarget: null,
    clearCatalogFocusTarget: () => {},
    setSelectedMarketplaceId: () => {},
    setCategorySourceValue: () => {},
    setCategoryTargetValue: () => {},
    setBrandSourceValue: () => {},
    setBrandTargetValue: () => {},
    setAttributeSourceField: () => {},
    setAttributeSourceValue: () => {},
    setAttributeMarketplaceValue: () => {},
    refreshCatalogMappings: resolved,
    handleSaveCategoryMapping: resolved,
    handleSaveBrandMapping: resolved,
    handleSaveAttributeMapping: resolved,
    handleSaveAttributeValueMapping: resolved,
    handleAttributeCategoryChange: resolved,
    handleAttributeTargetChange: resolved,
    handleSyncMarketplaceCatalog: resolved,
    ...fields,
  };
}

const render = (fields: Partial<CatalogMappingFrame> = {}) =>
  renderToStaticMarkup(<CatalogMappingScreen {...frame(fields)} />);

/** Each button as its text and whether it is off. */
const buttons = (html: string) =>
  [...html.matchAll(/<button([^>]*)>(.*?)<\/button>/g)].map(([, attributes, inner]) => [
    inner.replace(/<[^>]*>/g, ""),
    attributes.includes("disabled"),
  ]);

describe("the catalog mapping screen", () => {
  it("without a marketplace shows empty lists and offers no save", () => {
    const html = render();
    expect(html).toContain("<strong>Pazaryeri yok</strong>");
    expect(html).toContain("0 kategori, 0 marka cache kaydı");
    expect(html).toContain('<option value="" selected="">Ürün kategorisi yok</option>');
    expect(html).toContain('<option value="" selected="">Kategori cache yok</option>');
    expect(html).toContain("Henüz attribute eşleştirmesi yok.");
    expect(buttons(html)).toEqual([
      ["Yenile", false],
      ["Katalog Cache", false],
      ["Kaydet", true],
      ["Kaydet", true],
      ["Kaydet", true],
      ["Value Kaydet", true],
    ]);
  });

  it("shows a focus request in place of the message and highlights its form", () => {
    const html = render({
      catalogMessage: "Kategori eşleştirmesi kaydedildi.",
      catalogFocusTarget: { kind: "attribute", sourceValue: "Giyim > Elbise", requestedAt: 5 },
    });
    expect(html).toContain(
      "Kategori özelliği / seçenek eşleştirme alanı hazırlandı. Kaynak değer: Giyim &gt; Elbise",
    );
    expect(html).not.toContain("kaydedildi");
    expect(html.match(/catalog-panel-focus/g)).toHaveLength(1);
    expect(html).toMatch(/catalog-panel-focus"[^>]*><h2>Attribute Eşleştir/);
  });

  it("lists attributes with their marks and stored source fields by label", () => {
    const html = render({
      selectedMarketplaceId: "1",
      marketplaces: [{ id: 1, code: "trendyol", name: "Trendyol", is_active: 1 }],
      marketplaceCategoryAttributes: [
        { id: 1, marketplace_attribute_id: "color", name: "Renk", is_required: 1, is_variant_attribute: 1 },
        { id: 2, marketplace_attribute_id: "material", name: "Materyal", is_required: 0, is_variant_attribute: 0 },
      ] as CatalogMappingFrame["marketplaceCategoryAttributes"],
      attributeMappings: [
        { id: 1, source_field: "option_1_value", marketplace_attribute_id: "color", marketplace_attribute_name: "Renk", is_required: 1, is_variant_attribute: 1 },
        { id: 2, source_field: "kumas", marketplace_attribute_id: "fabric", marketplace_attribute_name: null, is_required: null, is_variant_attribute: null },
      ] as CatalogMappingFrame["attributeMappings"],
      catalogMessage: "Önce pazaryeri seçin.",
      catalogMessageIsError: true,
    });
    expect(html).toContain(">Renk * / varyant</option>");
    expect(html).toContain(">Materyal</option>");
    expect(html).toContain("<span role=\"cell\">Seçenek 1</span><span role=\"cell\">Renk</span><span role=\"cell\">required / variant</span>");
    expect(html).toContain("<span role=\"cell\">kumas</span><span role=\"cell\">fabric</span><span role=\"cell\">optional</span>");
    expect(html).toContain('<div class="inline-message danger" role="status">Önce pazaryeri seçin.</div>');
  });
});
