// The job queue's records as the screens read them.

/** A queued job of the profile, with the names its payload points at. */
export interface JobRecord {
  id: number;
  job_type: string;
  status: string;
  priority: number;
  /** The stored JSON text, unparsed. */
  payload: string | null;
  related_entity_type: string | null;
  related_entity_id: number | null;
  attempt_count: number;
  max_attempts: number;
  next_run_at: string | null;
  locked_at: string | null;
  locked_by: string | null;
  error_message: string | null;
  product_name: string | null;
  marketplace_name: string | null;
  xml_source_name: string | null;
  created_at: string;
  updated_at: string;
  /**
   * What the marketplace made of the product the job handed over, as its publication now says;
   * null for other jobs and for a job a newer one of its kind has overtaken.
   */
  publication_status: string | null;
  publication_batch_status: string | null;
  publication_message: string | null;
}

/** The answer of the queueing commands, of which only the job's id is read. */
export interface QueuedJob {
  id: number;
}

/** One runner step: the job read back after its run and the run's message or error text. */
export interface JobRunResult {
  job: JobRecord;
  message: string;
}

/** The answer of `run_due_jobs`. */
export interface JobBatchRunResult {
  processed_count: number;
  /** The batch stopped after a rate-limit answer. */
  stopped_early: boolean;
  message: string;
  runs: JobRunResult[];
}

export interface ClearJobsResult {
  deleted_count: number;
}

/** The argument of `enqueue_publish_products_batch`: order and repeats of the ids do not matter. */
export interface EnqueuePublishProductsBatchRequest {
  product_ids: number[];
  marketplace_id: number;
}

/** A product of a publication batch that was not queued, with the refusal or error text. */
export interface EnqueuePublishProductFailure {
  product_id: number;
  error: string;
}

/** The answer of `enqueue_publish_products_batch`: requested = queued + failed. */
export interface EnqueuePublishProductsBatchResult {
  requested_count: number;
  queued_count: number;
  failed_count: number;
  /** The new jobs, in ascending order of their product ids. */
  job_ids: number[];
  failures: EnqueuePublishProductFailure[];
}
