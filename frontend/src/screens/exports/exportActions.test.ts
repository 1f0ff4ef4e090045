import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import {
  initialProductListState,
  productListStore,
  setProductFilters,
} from "../../lib/state/productListState";
import {
  clearExportFilters,
  handleExportProducts,
  setExportFormat,
  setExportSearch,
  setExportStatus,
} from "./exportActions";
import { exportFilterNote } from "./exportFilter";
import { exportStore, initialExportState } from "./exportState";
import { failure, info } from "../../lib/notice";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;

const withChoices = (format: string, profile: string, search: string, status: string) => {
  exportStore.update({ ...initialExportState(), format, profile });
  productListStore.update(initialProductListState());
  setProductFilters({ search, status });
};

beforeEach(() => {
  backEnd = fakeBackEnd();
  withChoices("csv", "standard", "", "");
});

describe("exporting products", () => {
  it.each([
    ["csv", "standard", "", "", "export_products_csv", { profile: "standard", query: null, status: null }],
    ["csv", "opencart", "kazak", "active", "export_products_csv", { profile: "opencart", query: "kazak", status: "active" }],
    ["csv", "woocommerce", "   ", "passive", "export_products_csv", { profile: "woocommerce", query: "   ", status: "passive" }],
    ["xlsx", "standard", " SKU-1 ", "", "export_products_xlsx", { profile: "standard", query: " SKU-1 ", status: null }],
  ])("format %s, layout %s, search %j, status %j calls %s with %j", async (format, profile, search, status, command, request) => {
    withChoices(format, profile, search, status);
    backEnd.answer(command, { file_path: "/p/exports/a", exported_rows: 1 });
    await handleExportProducts();
    expect(backEnd.calls).toEqual([{ command, args: { request } }]);
  });

  it("keeps the answer and reports the row count, also after a workbook", async () => {
    withChoices("xlsx", "standard", "", "");
    const result = { file_path: "/p/exports/dorvale-products-20250307050400.xlsx", exported_rows: 12345 };
    const held = backEnd.hold("export_products_xlsx");
    const running = handleExportProducts();
    expect(exportStore.get()).toMatchObject({ isExporting: true, message: null });
    held.resolve(result);
    await running;
    expect(exportStore.get()).toMatchObject({
      isExporting: false,
      lastResult: result,
      message: info("12345 satır CSV dosyasına aktarıldı."),
    });
  });

  it.each([
    ["Desteklenmeyen export profili: x"],
    ["command export_products_csv not found"],
  ])("a failure shows %j and drops the previous result", async (text) => {
    exportStore.update({ lastResult: { file_path: "/old.csv", exported_rows: 3 }, message: info("eski") });
    if (!text.startsWith("Bu komut")) backEnd.fail("export_products_csv", text);
    await handleExportProducts();
    expect(exportStore.get()).toMatchObject({ isExporting: false, lastResult: null, message: failure(text) });
  });
});

describe("the export choices", () => {
  it("puts the layout back to standard when the workbook is chosen, and keeps it on return to CSV", () => {
    withChoices("csv", "woocommerce", "", "");
    setExportFormat("xlsx");
    expect(exportStore.get()).toMatchObject({ format: "xlsx", profile: "standard" });
    setExportFormat("csv");
    expect(exportStore.get()).toMatchObject({ format: "csv", profile: "standard" });
  });

  it("shares its search text and status with the product pool's filters", () => {
    setExportSearch("ceket");
    setExportStatus("passive");
    expect(productListStore.get().filters).toMatchObject({ search: "ceket", status: "passive" });
  });

  it("clears them, in the pool too, leaving the pool's other filters", () => {
    setProductFilters({ search: "ceket", status: "active", marketplaceStatus: "not_sent" });
    clearExportFilters();
    expect(productListStore.get().filters).toMatchObject({ search: "", status: "", marketplaceStatus: "not_sent" });
  });
});

describe("the search an export applies", () => {
  it.each([
    ["", "", "Filtre yok: bütün ürünler dışa aktarılır."],
    ["   ", "", "Filtre yok: bütün ürünler dışa aktarılır."],
    [" ürün 5199 ", "", "Ürün Havuzu ile ortak filtre uygulanır: “ürün 5199” araması."],
    ["", "passive", "Ürün Havuzu ile ortak filtre uygulanır: Pasif ürünler."],
    ["kazak", "active", "Ürün Havuzu ile ortak filtre uygulanır: “kazak” araması · Aktif ürünler."],
  ])("search %j and status %j: %s", (search, status, note) => {
    expect(exportFilterNote({ search, status })).toBe(note);
  });

  it("is kept with the result it wrote, a search the pool left set included", async () => {
    withChoices("csv", "standard", "zzz-yok", "");
    backEnd.answer("export_products_csv", { file_path: "/p/exports/a.csv", exported_rows: 0 });
    await handleExportProducts();
    expect(exportStore.get()).toMatchObject({ lastFilter: "“zzz-yok” araması" });
    withChoices("csv", "standard", "", "");
    await handleExportProducts();
    expect(exportStore.get()).toMatchObject({ lastFilter: null });
  });
});
