import { renderToStaticMarkup } from "react-dom/server";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { changeRow } from "../../../test/priceStockFixtures";
import { failure, info } from "../../lib/notice";
import { frameStore, initialFrameState } from "../../lib/frame/frameState";
import {
  openPriceStockReportForSource,
  queueSelectedChanges,
  retryChangeJob,
  setPriceStockFilter,
  showAllChanges,
  toggleAllChanges,
  toggleHistory,
} from "./priceStockActions";
import { initialPriceStockState, loadPriceStockChanges, priceStockStore } from "./priceStockState";
import { PriceStockReportScreen } from "./PriceStockReportScreen";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;

beforeEach(() => {
  backEnd = fakeBackEnd();
  priceStockStore.update(initialPriceStockState());
  frameStore.update(initialFrameState());
  backEnd.answer("list_jobs", []);
});

const argsOf = (command: string) => backEnd.calls.filter((c) => c.command === command).map((c) => c.args);

describe("loading", () => {
  it("asks with the filters and 300 rows, and keeps only a selection still selectable", async () => {
    priceStockStore.update({ selection: [1, 2, 9] });
    backEnd.answer("list_xml_price_stock_changes", [changeRow(1, { status: "queued" }), changeRow(2)]);
    await setPriceStockFilter("sourceFilter", "3");
    expect(argsOf("list_xml_price_stock_changes")).toEqual([
      { request: { xml_source_id: 3, status: "pending", change_type: "all", limit: 300 } },
    ]);
    expect(priceStockStore.get().selection).toEqual([2]);
  });

  it("empties the list and shows why when the list fails", async () => {
    priceStockStore.update({ changes: [changeRow(1)] });
    backEnd.fail("list_xml_price_stock_changes", "database is locked");
    await loadPriceStockChanges();
    expect(priceStockStore.get()).toMatchObject({ changes: [], isLoading: false, message: failure("database is locked") });
  });

  it("shows every change again from the dashboard's band", async () => {
    backEnd.answer("list_xml_price_stock_changes", []);
    priceStockStore.update({ focus: "price_stock_failed", statusFilter: "failed", sourceFilter: "3" });
    await showAllChanges();
    expect(argsOf("list_xml_price_stock_changes")[0]).toEqual({
      request: { xml_source_id: null, status: "all", change_type: "all", limit: 300 },
    });
  });

  it("opens the report for one source with every status and type", () => {
    openPriceStockReportForSource(4);
    expect(priceStockStore.get()).toMatchObject({ sourceFilter: "4", statusFilter: "all", typeFilter: "all", focus: null });
    expect(frameStore.get().requestedView).toBe("xml-price-stock");
  });
});

describe("history", () => {
  it("is read once, then opened and closed from the cache", async () => {
    backEnd.answer("list_xml_price_stock_change_history", []);
    await toggleHistory(5);
    expect(priceStockStore.get()).toMatchObject({ openHistoryId: 5, historyCache: { 5: [] }, loadingHistoryId: null });
    await toggleHistory(5);
    expect(priceStockStore.get().openHistoryId).toBeNull();
    await toggleHistory(5);
    await toggleHistory(6);
    expect(argsOf("list_xml_price_stock_change_history")).toEqual([{ changeId: 5 }, { changeId: 6 }]);
    expect(priceStockStore.get().openHistoryId).toBe(6);
  });

  it("says why it could not be read", async () => {
    backEnd.fail("list_xml_price_stock_change_history", "Geçersiz değişim kaydı.");
    await toggleHistory(1);
    expect(priceStockStore.get().message).toEqual(failure("Geçersiz değişim kaydı."));
  });
});

describe("queueing", () => {
  const answer = {
    selected_changes: 2,
    affected_products: 1,
    marketplace_jobs_queued: 1,
    skipped_products: 1,
    items: [],
    message: "2 değişim incelendi, 1 ürün için 1 pazaryeri job'u kuyruğa alındı.",
  };

  it("asks for a selection first", async () => {
    await queueSelectedChanges("price_stock");
    expect(priceStockStore.get()).toMatchObject({
      message: failure("Kuyruğa almak için en az bir değişim seçin."),
      queueResult: null,
    });
    expect(backEnd.calls).toEqual([]);
  });

  it("queues the selection, shows the result and reloads the changes and the jobs", async () => {
    backEnd.answer("list_xml_price_stock_changes", [changeRow(1), changeRow(2, { status: "failed" })]);
    await loadPriceStockChanges();
    toggleAllChanges();
    backEnd.answer("enqueue_xml_price_stock_changes", answer);
    backEnd.calls.length = 0;
    await queueSelectedChanges("stock_only");
    expect(argsOf("enqueue_xml_price_stock_changes")).toEqual([{ request: { change_ids: [1, 2], scope: "stock_only" } }]);
    expect(backEnd.commands()).toEqual(expect.arrayContaining(["list_xml_price_stock_changes", "list_jobs"]));
    expect(priceStockStore.get()).toMatchObject({
      selection: [],
      queueResult: answer,
      isQueueing: false,
      message: info(
        "2 değişim incelendi, 1 ürün için 1 pazaryeri job'u kuyruğa alındı. Pazaryeri bağlantısı olmayan 1 değişim atlandı.",
      ),
    });
  });

  it("hides the result panel and shows the error when queueing fails", async () => {
    priceStockStore.update({ selection: [1], queueResult: answer });
    backEnd.fail("enqueue_xml_price_stock_changes", "Desteklenmeyen fiyat/stok gönderim kapsamı.");
    await queueSelectedChanges("price_stock");
    expect(priceStockStore.get()).toMatchObject({
      queueResult: null,
      message: failure("Desteklenmeyen fiyat/stok gönderim kapsamı."),
    });
  });

  it("reads \"Tekrar Kuyruğa Al\" for failed changes and still queues price and stock", async () => {
    backEnd.answer("list_xml_price_stock_changes", [changeRow(1, { status: "failed" })]);
    priceStockStore.update({ statusFilter: "failed" });
    await loadPriceStockChanges();
    toggleAllChanges();
    const html = renderToStaticMarkup(<PriceStockReportScreen />);
    expect(html).toContain("Tekrar Kuyruğa Al");
    expect(html).not.toContain("Fiyat + Stok Kuyruğa Al");
    backEnd.answer("enqueue_xml_price_stock_changes", answer);
    await queueSelectedChanges("price_stock");
    expect(argsOf("enqueue_xml_price_stock_changes")).toEqual([{ request: { change_ids: [1], scope: "price_stock" } }]);
  });
});

describe("retrying a failed job", () => {
  it("puts it back, reloads and names the job", async () => {
    backEnd.answer("retry_failed_job", { id: 44 });
    backEnd.answer("list_xml_price_stock_changes", []);
    await retryChangeJob(44);
    expect(argsOf("retry_failed_job")).toEqual([{ jobId: 44 }]);
    expect(priceStockStore.get()).toMatchObject({ retryingJobId: null, message: info("Job #44 tekrar kuyruğa alındı.") });
  });

  it("shows the job queue's answer while it is not ready", async () => {
    await retryChangeJob(44);
    expect(priceStockStore.get().message).toEqual(failure("command retry_failed_job not found"));
  });
});

describe("the screen", () => {
  it("counts the loaded rows and offers the history and retry of a failed job", async () => {
    backEnd.answer(
      "list_xml_price_stock_changes",
      ["pending", "pending", "failed", "queued", "queued", "queued", "completed"].map((status, i) =>
        changeRow(i + 1, status === "failed" ? { status, queued_job_id: 7, queued_job_status: "failed" } : { status }),
      ),
    );
    await loadPriceStockChanges();
    const html = renderToStaticMarkup(<PriceStockReportScreen />);
    expect(html).toContain("<span>Bekleyen</span><strong>2</strong>");
    expect(html).toContain("<span>Hatalı</span><strong>1</strong>");
    expect(html).toContain("<strong>3 / 1</strong>");
    expect(html).toContain("Sayılar, filtrelerle listelenen 7 değişimi kapsar.");
    expect(html.match(/Tekrar Dene/g)).toHaveLength(1);
    expect(html.match(/disabled=""/g)?.length).toBeGreaterThanOrEqual(4);
  });
});
