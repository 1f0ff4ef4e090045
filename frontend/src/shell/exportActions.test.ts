import { beforeEach, describe, expect, it, vi } from "vitest";
import { exportScreenProps, handleExportProducts, setExportFormat } from "./exportActions";
import { type FrameState, type FrameStore, initialFrameState } from "./frameState";
import { createStore } from "./store";
import { type FakeBackEnd, fakeBackEnd } from "./testing";

vi.mock("../lib/ipc");

let backEnd: FakeBackEnd;
let store: FrameStore;

const withChoices = (format: string, profile: string, search: string, status: string) =>
  createStore<FrameState>({
    ...initialFrameState(),
    exportForm: { format, profile },
    productFilters: { ...initialFrameState().productFilters, search, status },
  });

beforeEach(() => {
  backEnd = fakeBackEnd();
  store = withChoices("csv", "standard", "", "");
});

describe("exporting products", () => {
  it.each([
    ["csv", "standard", "", "", "export_products_csv", { profile: "standard", query: null, status: null }],
    ["csv", "opencart", "kazak", "active", "export_products_csv", { profile: "opencart", query: "kazak", status: "active" }],
    ["csv", "woocommerce", "   ", "passive", "export_products_csv", { profile: "woocommerce", query: "   ", status: "passive" }],
    ["xlsx", "standard", " SKU-1 ", "", "export_products_xlsx", { profile: "standard", query: " SKU-1 ", status: null }],
  ])("format %s, layout %s, search %j, status %j calls %s with %j", async (format, profile, search, status, command, request) => {
    store = withChoices(format, profile, search, status);
    backEnd.answer(command, { file_path: "/p/exports/a", exported_rows: 1 });
    await handleExportProducts(store);
    expect(backEnd.calls).toEqual([{ command, args: { request } }]);
  });

  it("keeps the answer and reports the row count, also after a workbook", async () => {
    store = withChoices("xlsx", "standard", "", "");
    const result = { file_path: "/p/exports/dorvale-products-20250307050400.xlsx", exported_rows: 12345 };
    const held = backEnd.hold("export_products_xlsx");
    const running = handleExportProducts(store);
    expect(store.get()).toMatchObject({ isExporting: true, exportMessage: null });
    held.resolve(result);
    await running;
    expect(store.get()).toMatchObject({
      isExporting: false,
      lastExportResult: result,
      exportMessage: "12345 satır CSV dosyasına aktarıldı.",
    });
  });

  it.each([
    ["Desteklenmeyen export profili: x"],
    ["Bu komut henüz hazır değil: export_products_csv"],
  ])("a failure shows %j and drops the previous result", async (text) => {
    store.update({ lastExportResult: { file_path: "/old.csv", exported_rows: 3 }, exportMessage: "eski" });
    if (!text.startsWith("Bu komut")) backEnd.fail("export_products_csv", text);
    await handleExportProducts(store);
    expect(store.get()).toMatchObject({ isExporting: false, lastExportResult: null, exportMessage: text });
  });
});

describe("the export choices", () => {
  it("puts the layout back to standard when the workbook is chosen, and keeps it on return to CSV", () => {
    store = withChoices("csv", "woocommerce", "", "");
    setExportFormat(store, "xlsx");
    expect(store.get().exportForm).toEqual({ format: "xlsx", profile: "standard" });
    setExportFormat(store, "csv");
    expect(store.get().exportForm).toEqual({ format: "csv", profile: "standard" });
  });

  it("shares its search text and status with the product pool's filters", () => {
    const props = () => exportScreenProps(store.get(), store);
    props().setSearch("ceket");
    props().setStatus("passive");
    expect(store.get().productFilters).toMatchObject({ search: "ceket", status: "passive" });
    expect(props()).toMatchObject({ search: "ceket", status: "passive" });
  });
});
