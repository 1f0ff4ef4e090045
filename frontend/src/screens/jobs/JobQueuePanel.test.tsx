import { renderToStaticMarkup } from "react-dom/server";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { job } from "../../../test/productFixtures";
import type { JobRecord } from "../../lib/records/jobs";
import { jobListStore } from "../../lib/state/jobListState";
import { initialJobPanelState, jobPanelStore, setJobPanelFilters } from "./jobPanelState";
import { filterJobs, focusStatusFilter, jobDetailCell, jobLockText } from "./jobPanelModel";
import { JobQueuePanel } from "./JobQueuePanel";

vi.mock("../../lib/ipc");

const rows = (html: string) => [...html.matchAll(/<article class="job-queue-row/g)].length;
const strip = (html: string) =>
  [...html.matchAll(/<div class="job-queue-count[^"]*"><span>([^<]*)<\/span><strong>([^<]*)</g)].map(
    (m) => `${m[1]} ${m[2]}`,
  );

function render(jobs: JobRecord[]): string {
  jobListStore.update({ jobs });
  return renderToStaticMarkup(<JobQueuePanel />);
}

beforeEach(() => {
  jobPanelStore.update(initialJobPanelState());
});

describe("the job panel", () => {
  const mixed = [
    job(1, { source_id: 2 }, { job_type: "import_xml", status: "success" }),
    job(2, { product_id: 1, marketplace_id: 1, force_stock_zero: false }, { status: "failed", error_message: "HTTP 500" }),
    job(3, { limit: 25 }, { job_type: "import_orders", status: "running" }),
    job(4, { limit: 25 }, { job_type: "create_invoice_drafts" }),
    job(5, { product_id: 1, marketplace_id: 1 }, { status: "success" }),
  ];

  it("counts the statuses and filters by type and status together", () => {
    let html = render(mixed);
    expect(strip(html)).toEqual(["Bekleyen 1", "Çalışan 1", "Tamamlanan 2", "Hatalı 1"]);
    expect(html).toContain("5 / 5 job gösteriliyor");
    expect(html).not.toContain("Filtreyi Temizle");
    setJobPanelFilters("sync_price_stock", "success");
    html = render(mixed);
    expect(rows(html)).toBe(1);
    expect(html).toContain("1 / 5 job gösteriliyor");
    expect(html).toContain("Filtreyi Temizle");
    setJobPanelFilters("import_orders", "failed");
    expect(render(mixed)).toContain("Bu filtreye uyan job yok.");
  });

  it("shows the first twelve of the filtered jobs and counts them all", () => {
    const many = Array.from({ length: 30 }, (_, i) => job(i + 1, { product_id: 1, marketplace_id: 2 }));
    const html = render(many);
    expect(rows(html)).toBe(12);
    expect(html).toContain("30 / 30 job gösteriliyor");
  });

  it("has no strip and no clear action without jobs", () => {
    const html = render([]);
    expect(html).toContain("Henüz job yok.");
    expect(html).not.toContain("Job durum özeti");
    expect(html).toMatch(/<button[^>]*disabled=""[^>]*>(<svg.*?<\/svg>)?Kuyruğu Temizle/);
  });

  it("offers a retry only for failed jobs and opens one job's details", () => {
    jobPanelStore.update({ openJobId: 2, retryingJobId: 2 });
    const html = render(mixed);
    expect([...html.matchAll(/Alınıyor|Tekrar Dene/g)].map((m) => m[0])).toEqual(["Alınıyor"]);
    expect(html).toContain("Hata mesajı");
    expect(html).toContain("Eksik ürün politikası");
    expect(html).toContain("Normal güncelleme");
    expect([...html.matchAll(/>(Kapat|Detay)</g)].map((m) => m[1])).toEqual([
      "Detay",
      "Kapat",
      "Detay",
      "Detay",
      "Detay",
    ]);
  });
});

describe("the job panel's texts", () => {
  it("picks the focus filter from failures first, then running work", () => {
    expect(focusStatusFilter([job(1, null, { status: "running" }), job(2, null, { status: "failed" })])).toBe("failed");
    expect(focusStatusFilter([job(1, null, { status: "running" })])).toBe("running");
    expect(focusStatusFilter([job(1, null, { status: "success" })])).toBe("all");
  });

  it.each([
    [{ error_message: "boom", next_run_at: "2025-03-07T06:00:00+00:00" }, "Hata", /^Tekrar: 07\.03\.2025/],
    [{ error_message: "boom" }, "Hata", /^boom$/],
    [{ next_run_at: "2025-03-07T06:00:00+00:00" }, "Planlandı", /^Tekrar: /],
    [{}, "Son hareket", /^07\.03\.2025/],
  ])("describes a row's last cell %j", (fields, title, text) => {
    const cell = jobDetailCell(job(1, null, fields));
    expect(cell.title).toBe(title);
    expect(cell.text).toMatch(text);
  });

  it("writes the lock with a dash for a missing owner", () => {
    expect(jobLockText({ locked_at: null, locked_by: null })).toBe("-");
    expect(jobLockText({ locked_at: "2025-03-07T06:00:00+00:00", locked_by: null })).toMatch(/ \/ -$/);
    expect(jobLockText({ locked_at: "2025-03-07T06:00:00+00:00", locked_by: "local-worker" })).toMatch(
      / \/ local-worker$/,
    );
  });

  it("filters success as Tamamlandı exactly", () => {
    const jobs = [job(1, null, { status: "success" }), job(2, null, { status: "completed" })];
    expect(filterJobs(jobs, "all", "success").map((item) => item.id)).toEqual([1]);
  });
});
