import { describe, expect, it } from "vitest";
import { VIEW_KEYS } from "../lib/frame/views";
import { defaultViewFor, isViewAllowed, NAV_ENTRIES, visibleNavEntries } from "./navigation";

const HIDDEN_FOR_MAIN_CATALOG = [
  "xml-sources",
  "xml-price-stock",
  "manual-product",
  "local-brands",
  "local-categories",
  "local-options",
  "catalog",
];

describe("isViewAllowed and defaultViewFor", () => {
  it("allows every view key to a profile that owns its catalog", () => {
    expect(VIEW_KEYS.filter((key) => !isViewAllowed(key, false))).toEqual([]);
  });

  it("hides exactly the catalog-changing views from a main-catalog profile", () => {
    const hidden = VIEW_KEYS.filter((key) => !isViewAllowed(key, true));
    expect([...hidden].sort()).toEqual([...HIDDEN_FOR_MAIN_CATALOG].sort());
  });

  it.each(["", "jobs", "Dashboard", "settings ", "constructor"])("refuses the unknown key %j", (key) => {
    expect(isViewAllowed(key, false)).toBe(false);
    expect(isViewAllowed(key, true)).toBe(false);
  });

  it("falls back to the product pool in main-catalog mode, else to the dashboard", () => {
    expect(defaultViewFor(true)).toBe("products");
    expect(defaultViewFor(false)).toBe("dashboard");
    expect(isViewAllowed(defaultViewFor(true), true)).toBe(true);
  });
});

describe("navigation entries", () => {
  it("lists the fourteen entries in order, with the one disabled entry", () => {
    expect(NAV_ENTRIES.map((entry) => entry.label)).toEqual([
      "Dashboard",
      "XML Kaynakları",
      "Fiyat/Stok Raporu",
      "Ürün Havuzu",
      "Yayın Yönetimi",
      "Markalar",
      "Kategoriler",
      "Seçenekler",
      "Katalog Eşleştirme",
      "Pazaryerleri",
      "Dışa Aktarım",
      "Siparişler",
      "Joblar",
      "Ayarlar",
    ]);
    expect(NAV_ENTRIES.filter((entry) => entry.key === null).map((entry) => entry.label)).toEqual(["Joblar"]);
  });

  it("keeps the main-catalog menu to its eight entries", () => {
    expect(visibleNavEntries(true).map((entry) => entry.key ?? entry.label)).toEqual([
      "dashboard",
      "products",
      "marketplace-publications",
      "marketplaces",
      "exports",
      "orders-invoices",
      "Joblar",
      "settings",
    ]);
  });
});
