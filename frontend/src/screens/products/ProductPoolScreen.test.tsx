import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it, vi } from "vitest";
import { EMPTY_PRODUCT_FILTERS } from "../../lib/state/productListState";
import { listItem, publishedItem } from "../../../test/productFixtures";
import { READ_ONLY_NOTICE } from "./poolState";
import { ProductMarketplaceCell } from "./ProductMarketplaceCell";
import { ProductPoolScreen, type ProductPoolScreenProps } from "./ProductPoolScreen";
import { failure } from "../../lib/notice";

vi.mock("../../lib/ipc");

function render(fields: Partial<ProductPoolScreenProps> = {}): string {
  const props: ProductPoolScreenProps = {
    products: [],
    isLoadingProducts: false,
    productsLoadError: null,
    filters: EMPTY_PRODUCT_FILTERS,
    onFiltersChange: () => {},
    selectedProductId: null,
    publicationRecords: [],
    isLoadingPublicationRecords: false,
    publicationRecordsMessage: null,
    jobs: [],
    editRequest: null,
    clearEditRequest: () => {},
    dashboardFocus: null,
    isCatalogReadOnly: false,
    refreshProducts: async () => {},
    refreshJobs: async () => {},
    handleSelectProduct: async () => {},
    onNavigate: () => {},
    ...fields,
  };
  return renderToStaticMarkup(<ProductPoolScreen {...props} />);
}

const buttons = (html: string) =>
  [...html.matchAll(/<button[^>]*>(?:<svg.*?<\/svg>)?([^<]*)<\/button>/g)].map((m) => m[1]);
const labelled = (html: string) => [...html.matchAll(/aria-label="([^"]*)"/g)].map((m) => m[1]);

describe("the product pool", () => {
  const differing = publishedItem(3, [["trendyol", "9", "4", "1"]], { total_stock: 4, variant_count: 2 });
  const products = [differing, listItem(4, { total_stock: 6 })];

  it("sums the listed products in its header and offers every catalog action", () => {
    const html = render({ products });
    expect(html).toContain("2 ürün / 3 varyant / 10 stok");
    expect(buttons(html).slice(0, 4)).toEqual(["Ürün Ekle", "Farkları Güncelle", "Yenile", "Seçileni Sil"]);
    expect(labelled(html).filter((label) => label.startsWith("Ürünü") || label.startsWith("Varyant"))).toEqual([
      "Ürünü düzenle",
      "Varyantları göster",
      "Varyant ekle",
      "Ürünü sil",
      "Ürünü düzenle",
      "Varyantları göster",
      "Varyant ekle",
      "Ürünü sil",
    ]);
    expect(html).toContain("Fark var");
    expect(html).not.toContain(READ_ONLY_NOTICE);
  });

  it("shows a read-only catalog with the notice and only the queueing and variant actions", () => {
    const html = render({ products, isCatalogReadOnly: true });
    expect(html).toContain(READ_ONLY_NOTICE);
    expect(html.indexOf(READ_ONLY_NOTICE)).toBeLessThan(html.indexOf("Arama"));
    expect(buttons(html).slice(0, 2)).toEqual(["Farkları Güncelle", "Yenile"]);
    expect(labelled(html)).toContain("Fiyat stok farkını güncelle");
    for (const hidden of ["Ürünü düzenle", "Varyant ekle", "Ürünü sil"]) {
      expect(labelled(html)).not.toContain(hidden);
    }
    expect(html).not.toContain("Ürün Ekle");
  });

  it.each([
    [{ isLoadingProducts: true, products }, "Ürünler yükleniyor."],
    [{}, "Henüz import edilmiş ürün yok."],
    [{ filters: { ...EMPTY_PRODUCT_FILTERS, search: "şapka" } }, "Arama veya filtrelerle eşleşen ürün yok."],
    [{ filters: { ...EMPTY_PRODUCT_FILTERS, issue: "image_missing" } }, "Arama veya filtrelerle eşleşen ürün yok."],
    [{ productsLoadError: failure("Katalog okunamadı") }, "Ürünler okunamadı: Katalog okunamadı"],
  ])("shows a single row while loading or empty", (fields, row) => {
    const html = render(fields);
    expect(html).toContain(row);
    expect(html).not.toContain('class="table-row');
  });

  it("shows the filter chips and the dashboard's focus band", () => {
    const html = render({
      filters: {
        ...EMPTY_PRODUCT_FILTERS,
        xmlSource: { id: 1, name: "Ana XML", supplier_name: "Toptancı" },
        issue: "image_missing",
      },
      dashboardFocus: { target: "products", token: 1 },
    });
    for (const text of [
      "XML kaynak filtresi",
      "Ana XML",
      "Toptancı",
      "Tüm ürünleri göster",
      "Sağlık filtresi",
      "Görsel eksik",
      "Sorun filtresini kaldır",
      "Ürün havuzu kontrolü",
    ]) {
      expect(html).toContain(text);
    }
  });

  it("shows the selected product's panels", () => {
    const html = render({ products, selectedProductId: 3, publicationRecordsMessage: failure("Pazaryeri yayınları okunamadı: x") });
    expect(html).toContain("Ürün 3 ürününün pazaryeri bağlantıları ve son işlem durumları.");
    expect(html).toContain("Pazaryeri yayınları okunamadı: x");
    expect(html).toContain("Bu ürün için fiyat/stok operasyonu yok.");
  });
});

describe("the marketplace cell", () => {
  it("shows three of five marketplaces, the unmanaged one marked", () => {
    const html = renderToStaticMarkup(
      <ProductMarketplaceCell
        product={publishedItem(1, [
          ["trendyol", "11", "10", "1"],
          ["hepsiburada", "9", "10", "0"],
          ["pazarama", "11", "8", "1"],
          ["amazon", "11", "10", "1"],
          ["n11", "11", "10", "1"],
        ])}
      />,
    );
    expect([...html.matchAll(/class="product-marketplace-badge( unmanaged)?"[^>]*>([^<]*)</g)].map((m) => m[2] + (m[1] ?? ""))).toEqual([
      "TY",
      "HB unmanaged",
      "PZ",
    ]);
    expect(html).toContain("+2");
    expect(html).toContain("5 pazaryeri");
    expect(html).toContain("Bağlı");
    expect(html).toContain("5 yayında");
    expect(html).toContain("1 yönetim dışı");
    expect(html).toContain("1 fark var");
    expect(html).toContain('<span class="product-chip warning">Yönetim dışı</span>');
    expect(html).toContain("Stok farkı");
    expect(html).toContain('title="TRENDYOL · Local fiyat: 10,00 TL - 12,00 TL · Local stok: 10"');
  });

  it("says when the product has not been published", () => {
    const html = renderToStaticMarkup(<ProductMarketplaceCell product={listItem(1)} />);
    expect(html).toContain("Pazaryerine çıkmadı");
    expect(html).toContain("Bu profil için yayın kaydı yok");
  });
});
