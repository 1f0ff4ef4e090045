// The job queue as a user follows it: the job panel of the feed sources screen, the job a message
// names, and the queue as the program lists it.
import { expect } from "vitest";
import type { Locator, Page } from "playwright-core";
import type { RunningApp } from "./app";
import { openScreen } from "./page";

export interface Job {
  id: number;
  job_type: string;
  status: string;
  payload: string | null;
}

export async function listJobs(app: RunningApp): Promise<Job[]> {
  return app.invoke<Job[]>("list_jobs");
}

export function jobPanel(page: Page): Locator {
  return page.getByRole("region", { name: "İşlem Durumu" });
}

/** Presses "Sıradaki Job" in the job panel of the feed sources screen. */
export async function pressNextJob(page: Page): Promise<void> {
  await openScreen(page, "XML Kaynakları");
  await jobPanel(page).getByRole("button", { name: "Sıradaki Job" }).click();
}

/** Runs the next due job from the job panel and waits until it has ended well. */
export async function runNextJob(app: RunningApp, page: Page, jobId: number): Promise<void> {
  await pressNextJob(page);
  await expect
    .poll(async () => (await listJobs(app)).find((job) => job.id === jobId)?.status, {
      timeout: 15_000,
    })
    .toBe("success");
}

/** Waits for the message that names a queued job, and answers the job's id. */
export async function queuedJobId(page: Page, text: string): Promise<number> {
  const line = page.getByRole("status").filter({ hasText: text }).first();
  await line.waitFor();
  return Number(/Job #(\d+)\./.exec((await line.textContent()) ?? "")?.[1]);
}
