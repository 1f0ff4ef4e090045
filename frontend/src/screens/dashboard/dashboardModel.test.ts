import { describe, expect, it } from "vitest";
import { xmlSourceRecord as source } from "../../../test/feedSourceFixtures";
import type { MarketplaceAccount } from "../../lib/records/marketplaces";
import { type DashboardLists, dashboardCounters } from "./dashboardCounters";
import { catalogProductCount } from "./catalogSize";
import {
  checklistFor,
  nextActionFor,
  operationCardsFor,
  profileProductCount,
  signalsFor,
  verdictFor,
} from "./dashboardModel";
import { overview, profile } from "../../../test/profileFixtures";

const empty: DashboardLists = {
  products: [],
  xmlSources: [],
  marketplaceAccounts: [],
  jobs: [],
  isProductListNarrowed: false,
  catalogProductCount: null,
};
const job = (id: number, status: string, publication_status: string | null = null) => ({
  id,
  job_type: "import_xml",
  status,
  publication_status,
});
const account = (id: number, code: string, credentials: string | null, active = 1): MarketplaceAccount => ({
  id,
  marketplace_id: id,
  marketplace_name: code,
  marketplace_code: code,
  name: `Hesap ${id}`,
  credentials_encrypted: credentials,
  settings: null,
  is_active: active,
  created_at: "2024-01-01T00:00:00+00:00",
  updated_at: "2024-01-01T00:00:00+00:00",
});

function blocks(lists: Partial<DashboardLists>) {
  const counters = dashboardCounters({ ...empty, ...lists });
  return {
    counters,
    verdict: verdictFor(counters),
    signals: signalsFor(counters),
    next: nextActionFor(counters),
    cards: operationCardsFor(counters),
    checklist: checklistFor(counters),
  };
}

describe("dashboard", () => {
  it("reads a new profile as healthy and points at the first feed source", () => {
    const { verdict, signals, next, cards } = blocks({});
    expect(verdict.label).toBe("Operasyon sağlıklı");
    expect(signals.map((s) => [s.value, s.note])).toEqual([
      [0, "Temiz"],
      [0, "Bekleyen yok"],
      [0, "Çalışan işlem yok"],
    ]);
    expect(next.title).toBe("İlk XML kaynağını ekle");
    expect(cards.map((card) => card.status)).toEqual(["Başlat", "Kontrol", "Ekle", "Bağlan"]);
  });

  it("counts jobs whose product the marketplace refused as failed, as the job panel does", () => {
    const { verdict, signals, next } = blocks({
      jobs: [job(1, "success", "failed"), job(2, "success", "success"), job(3, "success", null)],
    });
    expect(verdict.label).toBe("Müdahale gerekiyor");
    expect(signals[0]).toMatchObject({ value: 1, note: "Hatalı iş var", tone: "danger" });
    expect(next).toMatchObject({ title: "Hatalı işleri kontrol et", target: "jobs" });
  });

  it("puts a failed job before ten pending price changes", () => {
    const { verdict, next } = blocks({
      jobs: [job(1, "failed")],
      xmlSources: [source(1, { pending_price_stock_changes: 10 })],
    });
    expect(verdict).toMatchObject({ tone: "danger", title: "1 kritik kayıt kontrol bekliyor" });
    expect(next).toMatchObject({ title: "Hatalı işleri kontrol et", target: "jobs" });
  });

  it("counts a running import both as an importing source and as a running job", () => {
    const { counters, signals } = blocks({
      jobs: [job(1, "running")],
      xmlSources: [source(1, { active_import_job_count: 1 })],
    });
    expect(counters.activeWork).toBe(2);
    expect(signals[2]).toMatchObject({ value: 2, note: "İşlem sürüyor", tone: "warning" });
  });

  it("counts only stored credentials, one per marketplace", () => {
    const { counters, cards } = blocks({
      marketplaceAccounts: [
        account(1, "trendyol", "legacy-keychain"),
        account(2, "pazarama", "local-db"),
        account(3, "pazarama", "local-db"),
        account(4, "trendyol", "local-db", 0),
      ],
    });
    expect(counters.connectedMarketplaces).toBe(1);
    expect(cards[3]).toMatchObject({ value: "1", note: "0 Trendyol bağlantısı bu profilde aktif", status: "Aktif" });
  });

  it("writes counts with Turkish grouping and sums stock over the listed products", () => {
    const products = [
      { id: 1, status: "active", variant_count: 2, total_stock: 12000 },
      { id: 2, status: "passive", variant_count: 1, total_stock: 345 },
    ];
    const { counters, cards, checklist } = blocks({ products, xmlSources: [source(1, { product_count: 1500 })] });
    expect(counters.totalStock).toBe(12345);
    expect(cards[0].note).toBe("1 aktif ürün · 3 varyant");
    expect(cards[2].note).toBe("1.500 XML ürünü · 0 fiyat/stok değişimi");
    expect(checklist[0].text).toBe("2 ürün bu profilde yönetiliyor.");
  });

  describe("the catalog's size", () => {
    const product = { status: "active", variant_count: 1, total_stock: 1 };
    const full = Array.from({ length: 200 }, () => product);

    it.each([
      ["counted by the overview", full, false, 5261, "5.261", "5.261 ürün bu profilde yönetiliyor.", "5.261"],
      ["not counted, a full list", full, false, null, "200+", "Ürün havuzunda en yeni 200 ürün listeleniyor.", "200+"],
      ["not counted, a short list", [product], false, null, "1", "1 ürün bu profilde yönetiliyor.", "1"],
      ["counted, the list narrowed", full, true, 5261, "200+", "Ürün havuzunda filtreyle 200+ ürün listeleniyor.", "5.261"],
      ["not counted, the list narrowed", [product], true, null, "1", "Ürün havuzunda filtreyle 1 ürün listeleniyor.", "1 listelenen"],
      ["counted before the newest products", [product, product], false, 1, "2", "2 ürün bu profilde yönetiliyor.", "2"],
    ])("%s", (_case, products, narrowed, counted, card, text, profileTile) => {
      const shown = blocks({ products, isProductListNarrowed: narrowed, catalogProductCount: counted });
      expect(shown.cards[0].value).toBe(card);
      expect(shown.checklist[0].text).toBe(text);
      expect(profileProductCount(shown.counters)).toBe(profileTile);
    });

    it("calls a catalog the overview counts empty empty, whatever a narrowed list holds", () => {
      const shown = blocks({ isProductListNarrowed: true, catalogProductCount: 0 });
      expect(shown.checklist[0]).toMatchObject({ title: "Ürün havuzu boş", status: "Dikkat" });
    });

    it.each([
      ["its own", profile(1, { is_active: 1, product_count: 5261 }), [], 5261],
      [
        "its main catalog's",
        profile(2, { is_active: 1, catalog_scope: "main_catalog", main_catalog_profile_id: 1 }),
        [profile(1, { product_count: 5261 })],
        5261,
      ],
      [
        "none, when the main catalog is not listed",
        profile(2, { is_active: 1, catalog_scope: "main_catalog", main_catalog_profile_id: 9 }),
        [],
        null,
      ],
    ])("reads the running profile's catalog: %s", (_case, running, others, expected) => {
      expect(catalogProductCount(overview([running, ...others], running), running)).toBe(expected);
    });
  });

  it("counts the feed sources the feed sources screen lists, never the manual source", () => {
    const { cards, checklist, counters } = blocks({
      xmlSources: [
        source(1, { product_count: 100 }),
        source(2, { product_count: 50, is_active: 0 }),
        source(3, { source_type: "manual", source_url: null, name: "Manuel Giriş", product_count: 7 }),
        source(4, { source_url: null, name: "Trendyol Yayınları", product_count: 9 }),
      ],
    });
    expect(counters.activeSources).toBe(1);
    expect(cards[2]).toMatchObject({ value: "1", note: "150 XML ürünü · 0 fiyat/stok değişimi" });
    expect(checklist[1].text).toBe("1 aktif XML kaynağı var.");
  });

  it.each([
    ["at its cap", 200, false, "2.000"],
    ["narrowed by the pool's filters", 3, true, "30"],
  ])("names the product and stock figures of a list %s as the listed products'", (_case, length, narrowed, stock) => {
    const product = { status: "active", variant_count: 2, total_stock: 10 };
    const { cards } = blocks({
      products: Array.from({ length }, () => product),
      isProductListNarrowed: narrowed,
    });
    expect(cards[0].note).toBe(`Listelenen ürünlerde ${length} aktif · ${length * 2} varyant`);
    expect(cards[1]).toMatchObject({ value: stock, note: "Listelenen ürünlerin toplam stoğu" });
  });

  it("says a narrowed list is the filter's, not the profile's products", () => {
    const product = { status: "active", variant_count: 1, total_stock: 1 };
    const { checklist } = blocks({ products: [product, product], isProductListNarrowed: true });
    expect(checklist[0].text).toBe("Ürün havuzunda filtreyle 2 ürün listeleniyor.");
  });

  it.each([
    ["an empty catalog", false, "Başlat", "Ürün havuzu boş", "Ürün havuzunu başlat"],
    ["a filter that matches nothing", true, "Hazır", "Ürün havuzu hazır", "Operasyon akışını izle"],
  ])("calls the product pool empty for %s only when nothing is filtered", (_case, narrowed, status, title, next) => {
    const shown = blocks({
      xmlSources: [source(1, { product_count: 5000 })],
      marketplaceAccounts: [account(1, "trendyol", "local-db")],
      isProductListNarrowed: narrowed,
    });
    expect(shown.cards[0].status).toBe(status);
    expect(shown.checklist[0].title).toBe(title);
    expect(shown.next.title).toBe(next);
  });

  it("asks for a marketplace connection when a filter matches nothing in a catalog", () => {
    const { next } = blocks({ xmlSources: [source(1, { product_count: 5000 })], isProductListNarrowed: true });
    expect(next.title).toBe("Trendyol bağlantısını tamamla");
  });

  it("names failing price and stock changes when they alone are critical", () => {
    const { verdict, signals, next } = blocks({ xmlSources: [source(1, { failed_price_stock_changes: 3 })] });
    expect(verdict.tone).toBe("danger");
    expect(signals[0]).toMatchObject({ value: 1, note: "Fiyat/stok hatası var", tone: "danger" });
    expect(next.target).toBe("price_stock_failed");
  });
});
