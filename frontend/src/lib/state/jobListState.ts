// The profile's job list: the job panel shows it, the dashboard and the product pool's operations
// panel read it, and every screen that queues a job reads it again.
import { attempt, listAnswer } from "../loading";
import type { JobRecord } from "../records/jobs";
import { createStore } from "../store";

export interface JobListState {
  jobs: JobRecord[];
}

export function initialJobListState(): JobListState {
  return { jobs: [] };
}

export const jobListStore = createStore(initialJobListState());

export async function loadJobs(): Promise<void> {
  const isCurrent = jobListStore.begin("jobs");
  const result = await attempt(() => listAnswer("list_jobs"));
  if (!isCurrent()) return;
  jobListStore.update({ jobs: result.ok ? result.value : [] });
}
