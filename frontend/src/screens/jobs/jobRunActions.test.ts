import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { job } from "../../../test/productFixtures";
import { formatDateTime } from "../../lib/dateFormat";
import { failure, info } from "../../lib/notice";
import { priceStockStore } from "../xml-price-stock";
import { feedSourceStore, initialFeedSourceState } from "../../lib/state/feedSourceState";
import { initialJobPanelState, jobPanelStore } from "./jobPanelState";
import {
  handleClearJobs,
  handleRetryFailedJob,
  handleRunDueJobs,
  handleRunNextJob,
  startAutoJobWorker,
} from "./jobRunActions";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;

beforeEach(() => {
  backEnd = fakeBackEnd();
  backEnd.answer("list_jobs", []);
  jobPanelStore.update(initialJobPanelState());
  feedSourceStore.update(initialFeedSourceState());
});

afterEach(() => {
  vi.useRealTimers();
});

const batch = (processed: number, message = "2 job calistirildi. 0 XML kontrol job'u planlandı.") => ({
  processed_count: processed,
  stopped_early: false,
  message,
  runs: [],
});
const runCalls = () => backEnd.calls.filter((call) => call.command === "run_due_jobs");
/** What a run that took jobs reads again, sorted. */
const RELOADS_AFTER_JOBS_RAN = [
  "list_jobs",
  "list_products",
  "list_suppliers",
  "list_xml_sources",
  "orders_invoices_overview",
];
const reloads = () => backEnd.commands().filter((command) => command !== "run_due_jobs" && command !== "run_next_job");

describe("the automatic worker", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  it("ticks at once, then every 30 seconds, and stops when torn down", async () => {
    backEnd.answer("run_due_jobs", batch(0, "Bekleyen job yok."));
    const stop = startAutoJobWorker("xml-sources");
    await vi.advanceTimersByTimeAsync(0);
    expect(runCalls()).toEqual([{ command: "run_due_jobs", args: { limit: 5 } }]);
    expect(jobPanelStore.get().lastAutoJobWorkerAt).toMatch(/^\d{2}:\d{2}:\d{2}$/);
    expect(jobPanelStore.get().lastJobMessage).toBeNull();
    expect(reloads()).toEqual(["list_jobs"]);
    await vi.advanceTimersByTimeAsync(29_999);
    expect(runCalls()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(runCalls()).toHaveLength(2);
    stop();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(runCalls()).toHaveLength(2);
    expect(jobPanelStore.get().isRunningJob).toBe(false);
  });

  it("reloads products, orders and feed sources after a run that processed jobs, and the report's changes on it", async () => {
    backEnd.answer("run_due_jobs", batch(2));
    const stop = startAutoJobWorker("xml-sources");
    await vi.advanceTimersByTimeAsync(0);
    stop();
    expect(jobPanelStore.get().lastJobMessage).toEqual(
      info("Otomatik worker: 2 job calistirildi. 0 XML kontrol job'u planlandı."),
    );
    expect(reloads().sort()).toEqual(RELOADS_AFTER_JOBS_RAN);
    backEnd.calls.length = 0;
    const onReport = startAutoJobWorker("xml-price-stock");
    await vi.advanceTimersByTimeAsync(0);
    onReport();
    expect(reloads().sort()).toEqual([
      "list_jobs",
      "list_products",
      "list_suppliers",
      "list_xml_price_stock_changes",
      "list_xml_sources",
      "orders_invoices_overview",
    ]);
  });

  it("drops a tick while Batch Çalıştır runs, and keeps ticking after an error", async () => {
    const held = backEnd.hold("run_due_jobs");
    const manual = handleRunDueJobs();
    const stop = startAutoJobWorker("xml-sources");
    await vi.advanceTimersByTimeAsync(0);
    expect(runCalls()).toEqual([{ command: "run_due_jobs", args: { limit: 10 } }]);
    held.resolve(batch(0, "Bekleyen job yok."));
    await manual;
    expect(jobPanelStore.get().lastJobMessage).toEqual(info("Bekleyen job yok."));
    expect(feedSourceStore.get().formMessage).toEqual(info("Batch job: 0 kayıt işlendi"));
    backEnd.fail("run_due_jobs", "database is locked");
    await vi.advanceTimersByTimeAsync(30_000);
    expect(runCalls()).toHaveLength(2);
    expect(jobPanelStore.get().lastJobMessage).toEqual(failure("Otomatik worker hatası: database is locked"));
    backEnd.answer("run_due_jobs", batch(0, "Bekleyen job yok."));
    await vi.advanceTimersByTimeAsync(30_000);
    expect(runCalls()).toHaveLength(3);
    stop();
  });

  it("drops the answer of a worker torn down while it ran, but frees the guard", async () => {
    const held = backEnd.hold("run_due_jobs");
    const stop = startAutoJobWorker("xml-sources");
    await vi.advanceTimersByTimeAsync(0);
    expect(jobPanelStore.get().isRunningJob).toBe(true);
    stop();
    held.resolve(batch(3));
    await vi.advanceTimersByTimeAsync(0);
    expect(jobPanelStore.get()).toMatchObject({ isRunningJob: false, lastJobMessage: null, lastAutoJobWorkerAt: null });
    expect(reloads()).toEqual([]);
  });
});

describe("the run handlers", () => {
  it("runs the next job, shows its message and reloads the lists and the orders", async () => {
    feedSourceStore.update({ formMessage: info("eski") });
    backEnd.answer("run_next_job", { job: job(3, { limit: 25 }, { status: "success" }), message: "Sipariş import tamamlandı" });
    await handleRunNextJob();
    expect(jobPanelStore.get()).toMatchObject({ lastJobMessage: info("Sipariş import tamamlandı"), isRunningJob: false });
    expect(feedSourceStore.get().formMessage).toEqual(info("Job #3: success"));
    expect(reloads().sort()).toEqual(RELOADS_AFTER_JOBS_RAN);
  });

  it("shows a failed run's text in the danger tone and says when nothing is due", async () => {
    backEnd.answer("run_next_job", { job: job(4, null, { status: "pending" }), message: "HTTP 500" });
    await handleRunNextJob();
    expect(jobPanelStore.get().lastJobMessage).toEqual(failure("HTTP 500"));
    backEnd.answer("run_next_job", null);
    backEnd.calls.length = 0;
    await handleRunNextJob();
    expect(jobPanelStore.get().lastJobMessage).toEqual(info("Bekleyen job yok."));
    expect(reloads().sort()).toEqual(["list_jobs", "list_products"]);
  });

  it("names the jobs planned for later when none is due", async () => {
    const planned = (id: number, at: string) => job(id, null, { status: "pending", next_run_at: at });
    backEnd.answer("list_jobs", [
      planned(5, "2025-03-07T05:34:30+00:00"),
      planned(6, "2025-03-07T05:34:00+00:00"),
      job(7, null, { status: "success" }),
    ]);
    const expected = info(
      `Şu an sırası gelen job yok. 2 job planlandı; ilki ${formatDateTime("2025-03-07T05:34:00+00:00")} için planlı.`,
    );
    backEnd.answer("run_next_job", null);
    await handleRunNextJob();
    expect(jobPanelStore.get().lastJobMessage).toEqual(expected);
    backEnd.answer("run_due_jobs", batch(0, "Bekleyen job yok."));
    await handleRunDueJobs();
    expect(jobPanelStore.get().lastJobMessage).toEqual(expected);
  });

  it("clears the queue and retries a failed job", async () => {
    backEnd.answer("clear_jobs", { deleted_count: 4 });
    await handleClearJobs();
    expect(jobPanelStore.get()).toMatchObject({ lastJobMessage: info("4 job kaydı temizlendi."), isClearingJobs: false });
    expect(feedSourceStore.get().formMessage).toEqual(info("4 job kaydı temizlendi."));
    backEnd.answer("retry_failed_job", job(7, null));
    backEnd.answer("list_xml_price_stock_changes", []);
    backEnd.calls.length = 0;
    await handleRetryFailedJob(7);
    expect(backEnd.commands().sort()).toEqual(["list_jobs", "list_xml_price_stock_changes", "retry_failed_job"]);
    expect(backEnd.calls[0]).toEqual({ command: "retry_failed_job", args: { jobId: 7 } });
    expect(jobPanelStore.get()).toMatchObject({ lastJobMessage: info("Job #7 tekrar kuyruğa alındı."), retryingJobId: null });
    expect(priceStockStore.get().message).toEqual(info("Job #7 tekrar kuyruğa alındı."));
    expect(feedSourceStore.get().formMessage).toEqual(info("Job #7 bekleyen duruma alındı."));
    backEnd.fail("retry_failed_job", "Yalnızca hatalı job kayıtları tekrar denenebilir.");
    await handleRetryFailedJob(7);
    expect(jobPanelStore.get().lastJobMessage).toEqual(failure("Yalnızca hatalı job kayıtları tekrar denenebilir."));
    expect(priceStockStore.get().message).toEqual(failure("Yalnızca hatalı job kayıtları tekrar denenebilir."));
  });
});
