// The job panel "İşlem Durumu": its two filters and the open job, the message line and busy flags
// of the run handlers, and the automatic worker's switch with the time of its last answer. The
// switch lives in memory only, so every start of the application begins with the worker off.
import type { Notice } from "../../lib/notice";
import { createStore } from "../../lib/store";

/** "all" or a job type of the queue. */
export type JobTypeFilter = string;

/** "all" or a job status: "pending", "running", "success", "failed". */
export type JobStatusFilter = string;

export interface JobPanelState {
  typeFilter: JobTypeFilter;
  statusFilter: JobStatusFilter;
  /** The job whose details are open; one at a time. */
  openJobId: number | null;
  lastJobMessage: Notice | null;
  /** A run request (worker, "Sıradaki Job" or "Batch Çalıştır") is in flight. */
  isRunningJob: boolean;
  isClearingJobs: boolean;
  retryingJobId: number | null;
  isAutoJobWorkerEnabled: boolean;
  /** Local time of the last worker call that answered. */
  lastAutoJobWorkerAt: string | null;
  /** The token of the last focus request the panel has applied; showing it again changes nothing. */
  appliedFocusToken: number | null;
}

export function initialJobPanelState(): JobPanelState {
  return {
    typeFilter: "all",
    statusFilter: "all",
    openJobId: null,
    lastJobMessage: null,
    isRunningJob: false,
    isClearingJobs: false,
    retryingJobId: null,
    isAutoJobWorkerEnabled: false,
    lastAutoJobWorkerAt: null,
    appliedFocusToken: null,
  };
}

export const jobPanelStore = createStore(initialJobPanelState());

/** Sets both filters at once; other screens use it to show one kind of job. */
export function setJobPanelFilters(typeFilter: JobTypeFilter, statusFilter: JobStatusFilter): void {
  jobPanelStore.update({ typeFilter, statusFilter });
}

export function setAutoJobWorkerEnabled(isAutoJobWorkerEnabled: boolean): void {
  jobPanelStore.update({ isAutoJobWorkerEnabled });
}

/** Opens a job's details, or closes them when they are already open. */
export function toggleJobDetails(jobId: number): void {
  jobPanelStore.update(({ openJobId }) => ({ openJobId: openJobId === jobId ? null : jobId }));
}
