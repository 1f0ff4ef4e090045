// The job panel's handlers and the automatic worker. Runs never overlap within the page: the
// worker, "Sıradaki Job" and "Batch Çalıştır" share one in-flight guard, and a worker tick that
// finds it taken is dropped, not queued.
import type { ViewKey } from "../../lib/frame/views";
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import { loadFeedSources, setFeedMessage } from "../../lib/state/feedSourceState";
import { jobListStore, loadJobs } from "../../lib/state/jobListState";
import { loadProducts } from "../../lib/state/productListState";
import { loadOrdersOverview } from "../orders-invoices";
import { loadPriceStockChanges, priceStockStore } from "../xml-price-stock";
import { idleQueueMessage } from "./jobPanelModel";
import { jobPanelStore } from "./jobPanelState";

/** The worker asks for this many due jobs per tick, "Batch Çalıştır" for twice as many. */
const WORKER_RUN_LIMIT = 5;
const BATCH_RUN_LIMIT = 10;
const WORKER_INTERVAL_MS = 30_000;

let runInFlight = false;

/** Takes the guard and the busy flag for one run; answers false when another run holds them. */
function claimRun(): boolean {
  if (runInFlight) return false;
  runInFlight = true;
  jobPanelStore.update({ isRunningJob: true });
  return true;
}

function releaseRun(): void {
  runInFlight = false;
  jobPanelStore.update({ isRunningJob: false });
}

function clearMessages(): void {
  jobPanelStore.update({ lastJobMessage: null });
  setFeedMessage(null);
}

// A run that took jobs reloads what they change; the feed source cards say whether an import
// still waits or runs.
async function reloadAfterRun(jobsRan: boolean): Promise<void> {
  await Promise.all([
    loadJobs(),
    loadProducts(),
    ...(jobsRan ? [loadOrdersOverview(), loadFeedSources()] : []),
  ]);
}

/** "Sıradaki Job": runs the next due job, if any. */
export async function handleRunNextJob(): Promise<void> {
  if (!claimRun()) return;
  clearMessages();
  try {
    const result = await invokeCommand("run_next_job");
    if (result) {
      const { job, message } = result;
      // A run whose job did not end in success answers the run's error text.
      jobPanelStore.update({
        lastJobMessage: job.status === "success" ? info(message) : failure(message),
      });
      const formText = `Job #${job.id}: ${job.status}`;
      setFeedMessage(job.status === "success" ? info(formText) : failure(formText));
    }
    await reloadAfterRun(result !== null);
    if (!result) jobPanelStore.update({ lastJobMessage: info(idleQueueMessage(jobListStore.get().jobs)) });
  } catch (error) {
    jobPanelStore.update({ lastJobMessage: failure(error) });
  } finally {
    releaseRun();
  }
}

/** "Batch Çalıştır": queues the due feed checks and runs up to ten due jobs. */
export async function handleRunDueJobs(): Promise<void> {
  if (!claimRun()) return;
  clearMessages();
  try {
    const result = await invokeCommand("run_due_jobs", { limit: BATCH_RUN_LIMIT });
    jobPanelStore.update({ lastJobMessage: info(result.message) });
    setFeedMessage(info(`Batch job: ${result.processed_count} kayıt işlendi`));
    await reloadAfterRun(result.processed_count > 0);
    // A run that found nothing due says so with the jobs planned for later, which the panel's
    // "Bekleyen" counts.
    if (result.processed_count === 0) {
      jobPanelStore.update({ lastJobMessage: info(idleQueueMessage(jobListStore.get().jobs)) });
    }
  } catch (error) {
    jobPanelStore.update({ lastJobMessage: failure(error) });
  } finally {
    releaseRun();
  }
}

/** "Kuyruğu Temizle": deletes every job that is not running, without asking. */
export async function handleClearJobs(): Promise<void> {
  clearMessages();
  jobPanelStore.update({ isClearingJobs: true });
  try {
    const { deleted_count } = await invokeCommand("clear_jobs");
    await loadJobs();
    const text = `${deleted_count} job kaydı temizlendi.`;
    jobPanelStore.update({ lastJobMessage: info(text) });
    setFeedMessage(info(text));
  } catch (error) {
    jobPanelStore.update({ lastJobMessage: failure(error) });
  } finally {
    jobPanelStore.update({ isClearingJobs: false });
  }
}

/** "Tekrar Dene": puts one failed job back in the queue, due at once. */
export async function handleRetryFailedJob(jobId: number): Promise<void> {
  clearMessages();
  jobPanelStore.update({ retryingJobId: jobId });
  try {
    const job = await invokeCommand("retry_failed_job", { jobId });
    await Promise.all([loadJobs(), loadPriceStockChanges()]);
    const retried = info(`Job #${job.id} tekrar kuyruğa alındı.`);
    jobPanelStore.update({ lastJobMessage: retried });
    priceStockStore.update({ message: retried });
    setFeedMessage(info(`Job #${job.id} bekleyen duruma alındı.`));
  } catch (error) {
    jobPanelStore.update({ lastJobMessage: failure(error) });
    priceStockStore.update({ message: failure(error) });
  } finally {
    jobPanelStore.update({ retryingJobId: null });
  }
}

/**
 * One tick of the worker for the shown view; `isTornDown` tells whether the worker stopped while
 * the call ran.
 */
async function runWorkerTick(view: ViewKey, isTornDown: () => boolean): Promise<void> {
  if (!claimRun()) return;
  try {
    const result = await invokeCommand("run_due_jobs", { limit: WORKER_RUN_LIMIT });
    if (isTornDown()) return;
    jobPanelStore.update({ lastAutoJobWorkerAt: new Date().toLocaleTimeString("tr-TR") });
    if (result.processed_count > 0) {
      jobPanelStore.update({ lastJobMessage: info(`Otomatik worker: ${result.message}`) });
      await Promise.all([
        loadProducts(),
        loadOrdersOverview(),
        loadFeedSources(),
        ...(view === "xml-price-stock" ? [loadPriceStockChanges()] : []),
      ]);
    }
    await loadJobs();
  } catch (error) {
    if (!isTornDown()) {
      jobPanelStore.update({
        lastJobMessage: failure(`Otomatik worker hatası: ${errorText(error)}`),
      });
    }
  } finally {
    releaseRun();
  }
}

/** Starts the worker for the shown view: one tick now, then one every 30 seconds; answers its stop. */
export function startAutoJobWorker(view: ViewKey): () => void {
  let tornDown = false;
  const isTornDown = () => tornDown;
  void runWorkerTick(view, isTornDown);
  const timer = setInterval(() => void runWorkerTick(view, isTornDown), WORKER_INTERVAL_MS);
  return () => {
    tornDown = true;
    clearInterval(timer);
  };
}
