// The profile's job list, read by the dashboard and the product pool's operations panel. The
// "Joblar" entry's own screen will live beside it.
import { attempt, listAnswer } from "../../lib/loading";
import type { JobRecord } from "../../lib/records/jobs";
import { createStore } from "../../lib/store";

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
