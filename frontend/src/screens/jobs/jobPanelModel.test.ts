import { describe, expect, it } from "vitest";
import { job } from "../../../test/productFixtures";
import type { JobRecord } from "../../lib/records/jobs";
import {
  countByStatus,
  filterJobs,
  focusStatusFilter,
  jobDetailCell,
  publicationOutcome,
  shownJobStatus,
} from "./jobPanelModel";

const publish = (id: number, fields: Partial<JobRecord>) =>
  job(id, { product_id: 1, marketplace_id: 1 }, { job_type: "publish_product", status: "success", ...fields });

const refused = publish(1, {
  publication_status: "failed",
  publication_batch_status: "COMPLETED",
  publication_message: "Kalem sonucu: barkod=8691, durum=FAILED, hata=Marka bulunamadı",
});
const awaiting = publish(2, { publication_status: "pending", publication_batch_status: "submitted" });
const taken = publish(3, { publication_status: "success", publication_batch_status: "COMPLETED" });
const plain = publish(4, {});

describe("a job whose product the marketplace refused", () => {
  it.each([
    [refused, "failed", "Pazaryeri reddetti", "Kalem sonucu: barkod=8691, durum=FAILED, hata=Marka bulunamadı"],
    [awaiting, "success", "Pazaryeri sonucu bekleniyor", "Batch bekliyor · Batch: Gönderildi"],
    [taken, "success", "Son hareket", null],
    [plain, "success", "Son hareket", null],
  ] as const)("%# shows as %s with the cell %s", (entry, status, title, text) => {
    expect(shownJobStatus(entry)).toBe(status);
    const cell = jobDetailCell(entry);
    expect(cell.title).toBe(title);
    if (text !== null) expect(cell.text).toBe(text);
  });

  it("counts and filters as failed, and leads the focus to the failures", () => {
    const jobs = [refused, awaiting, taken, plain];
    expect(countByStatus(jobs, "failed")).toBe(1);
    expect(countByStatus(jobs, "success")).toBe(3);
    expect(filterJobs(jobs, "all", "failed").map((entry) => entry.id)).toEqual([1]);
    expect(focusStatusFilter(jobs)).toBe("failed");
  });

  it("gives its details the marketplace's outcome", () => {
    expect(publicationOutcome(refused)).toEqual({
      title: "Hatalı · Batch: Tamamlandı",
      text: "Kalem sonucu: barkod=8691, durum=FAILED, hata=Marka bulunamadı",
    });
    expect(publicationOutcome(taken)).toEqual({
      title: "Başarılı · Batch: Tamamlandı",
      text: "Pazaryeri mesaj döndürmedi.",
    });
    expect(publicationOutcome(plain)).toBeNull();
  });
});
