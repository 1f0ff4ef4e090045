// The job queue's records as the screens read them.

/** A queued job of the profile. */
export interface JobRecord {
  id: number;
  job_type: string;
  status: string;
  payload: string | null;
  marketplace_name: string | null;
  attempt_count: number;
  max_attempts: number;
  error_message: string | null;
  next_run_at: string | null;
  created_at: string;
  updated_at: string;
}

/** The answer of the queueing commands, of which only the job's id is read. */
export interface QueuedJob {
  id: number;
}
