import { ListRestart, Play, RotateCcw, SkipForward, Trash2 } from "lucide-react";
import { useEffect, useRef } from "react";
import { formatDateTime } from "../../lib/dateFormat";
import { formatJobPayload } from "../../lib/jobPayload";
import {
  jobStatusLabel,
  jobStatusTone,
  jobTargetText,
  jobTargetTitle,
  jobTypeLabel,
} from "../../lib/labels";
import { formatCount } from "../../lib/numberFormat";
import type { JobRecord } from "../../lib/records/jobs";
import { jobListStore } from "../../lib/state/jobListState";
import { useStoreState } from "../../lib/store";
import { MessageLine } from "../../components/MessageLine";
import {
  type JobPanelState,
  jobPanelStore,
  setAutoJobWorkerEnabled,
  setJobPanelFilters,
  toggleJobDetails,
} from "./jobPanelState";
import {
  countByStatus,
  filterJobs,
  focusStatusFilter,
  JOB_STATUS_FILTERS,
  JOB_STATUS_STRIP,
  JOB_TYPE_FILTERS,
  jobDetailCell,
  jobLockText,
  jobPayloadFacts,
  publicationOutcome,
  SHOWN_JOB_ROWS,
  shownJobStatus,
} from "./jobPanelModel";
import {
  handleClearJobs,
  handleRetryFailedJob,
  handleRunDueJobs,
  handleRunNextJob,
} from "./jobRunActions";
import "./jobs.css";

/** A request to bring part of the hosting screen into view; a new token asks again. */
export interface JobPanelFocus {
  target: string;
  token: number;
}

/** How long the host gets to lay itself out before the panel scrolls into view. */
const FOCUS_SCROLL_DELAY_MS = 80;

/** The job queue "İşlem Durumu": the run controls, the worker switch, the filters and the list. */
export function JobQueuePanel({ focus = null }: { focus?: JobPanelFocus | null }) {
  const { jobs } = useStoreState(jobListStore);
  const state = useStoreState(jobPanelStore);
  const panel = useRef<HTMLElement>(null);
  const isFocused = focus?.target === "jobs";

  // A new request (a new token) sets the filters and scrolls the panel into view once; showing the
  // screen again with the same request leaves the user's filters alone.
  const focusToken = isFocused ? focus?.token : undefined;
  useEffect(() => {
    if (focusToken === undefined || focusToken === jobPanelStore.get().appliedFocusToken) return;
    jobPanelStore.update({
      typeFilter: "all",
      statusFilter: focusStatusFilter(jobListStore.get().jobs),
      appliedFocusToken: focusToken,
    });
    const timer = setTimeout(
      () => panel.current?.scrollIntoView({ behavior: "smooth", block: "start" }),
      FOCUS_SCROLL_DELAY_MS,
    );
    return () => clearTimeout(timer);
  }, [focusToken]);

  const filtered = filterJobs(jobs, state.typeFilter, state.statusFilter);
  const className = `panel import-result-panel job-queue-panel${isFocused ? " dashboard-focus-highlight" : ""}`;
  return (
    <section ref={panel} className={className} aria-label="İşlem Durumu">
      <JobPanelHeader state={state} hasJobs={jobs.length > 0} />
      {jobs.length > 0 && (
        <div className="job-queue-strip" aria-label="Job durum özeti">
          {JOB_STATUS_STRIP.map(([status, caption]) => (
            <div key={status} className={`job-queue-count ${jobStatusTone(status)}`}>
              <span>{caption}</span>
              <strong>{formatCount(countByStatus(jobs, status))}</strong>
            </div>
          ))}
        </div>
      )}
      <JobFilterBar state={state} shown={filtered.length} total={jobs.length} />
      <JobList jobs={jobs} filtered={filtered} state={state} />
    </section>
  );
}

function JobPanelHeader({ state, hasJobs }: { state: JobPanelState; hasJobs: boolean }) {
  const { isRunningJob, isClearingJobs } = state;
  return (
    <div className="job-queue-header">
      <div>
        <h2>İşlem Durumu</h2>
        <MessageLine notice={state.lastJobMessage} />
        {state.lastAutoJobWorkerAt && (
          <p>{`Son otomatik kontrol: ${state.lastAutoJobWorkerAt}`}</p>
        )}
      </div>
      <div className="job-queue-actions">
        <label className="job-queue-switch">
          <input
            type="checkbox"
            checked={state.isAutoJobWorkerEnabled}
            onChange={(event) => setAutoJobWorkerEnabled(event.target.checked)}
          />
          Otomatik Worker
        </label>
        <button
          type="button"
          className="small-action primary-small"
          disabled={isRunningJob}
          onClick={() => void handleRunDueJobs()}
        >
          <Play size={15} aria-hidden="true" />
          Batch Çalıştır
        </button>
        <button
          type="button"
          className="small-action danger"
          disabled={isRunningJob || isClearingJobs || !hasJobs}
          onClick={() => void handleClearJobs()}
        >
          <Trash2 size={15} aria-hidden="true" />
          {isClearingJobs ? "Temizleniyor" : "Kuyruğu Temizle"}
        </button>
        <button
          type="button"
          className="small-action neutral"
          disabled={isRunningJob}
          onClick={() => void handleRunNextJob()}
        >
          <SkipForward size={15} aria-hidden="true" />
          Sıradaki Job
        </button>
      </div>
    </div>
  );
}

interface FilterBarProps {
  state: JobPanelState;
  shown: number;
  total: number;
}

function JobFilterBar({ state, shown, total }: FilterBarProps) {
  const { typeFilter, statusFilter } = state;
  return (
    <div className="job-queue-filters">
      <label>
        İşlem tipi
        <select
          className="compact-select"
          value={typeFilter}
          onChange={(event) => setJobPanelFilters(event.target.value, statusFilter)}
        >
          {JOB_TYPE_FILTERS.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </label>
      <label>
        Durum
        <select
          className="compact-select"
          value={statusFilter}
          onChange={(event) => setJobPanelFilters(typeFilter, event.target.value)}
        >
          {JOB_STATUS_FILTERS.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </label>
      <span className="job-queue-shown">{`${formatCount(shown)} / ${formatCount(total)} job gösteriliyor`}</span>
      {(typeFilter !== "all" || statusFilter !== "all") && (
        <button
          type="button"
          className="small-action neutral"
          onClick={() => setJobPanelFilters("all", "all")}
        >
          <ListRestart size={15} aria-hidden="true" />
          Filtreyi Temizle
        </button>
      )}
    </div>
  );
}

interface JobListProps {
  jobs: JobRecord[];
  filtered: JobRecord[];
  state: JobPanelState;
}

function JobList({ jobs, filtered, state }: JobListProps) {
  if (jobs.length === 0) return <div className="empty-row">Henüz job yok.</div>;
  if (filtered.length === 0) return <div className="empty-row">Bu filtreye uyan job yok.</div>;
  return (
    <div className="job-queue-list">
      {filtered.slice(0, SHOWN_JOB_ROWS).map((job) => (
        <JobRow key={job.id} job={job} state={state} />
      ))}
    </div>
  );
}

function JobRow({ job, state }: { job: JobRecord; state: JobPanelState }) {
  const isOpen = state.openJobId === job.id;
  const isRetrying = state.retryingJobId === job.id;
  const detail = jobDetailCell(job);
  const status = shownJobStatus(job);
  return (
    <article className={isOpen ? "job-queue-row open" : "job-queue-row"}>
      <div className="job-queue-title">
        <strong>{`#${job.id}`}</strong>
        <span>{jobTypeLabel(job.job_type)}</span>
      </div>
      <span className={`status-badge ${jobStatusTone(status)}`}>{jobStatusLabel(status)}</span>
      <span className="job-queue-attempts" title="Deneme">
        {`${job.attempt_count}/${job.max_attempts}`}
      </span>
      <JobTarget job={job} />
      <div className={job.error_message || status === "failed" ? "job-queue-detail danger" : "job-queue-detail"}>
        <strong>{detail.title}</strong>
        <small>{detail.text}</small>
      </div>
      <div className="job-queue-row-actions">
        <button
          type="button"
          className="small-action neutral"
          aria-expanded={isOpen}
          onClick={() => toggleJobDetails(job.id)}
        >
          {isOpen ? "Kapat" : "Detay"}
        </button>
        {job.status === "failed" && (
          <button
            type="button"
            className="small-action"
            disabled={state.isRunningJob || isRetrying}
            onClick={() => void handleRetryFailedJob(job.id)}
          >
            <RotateCcw size={14} aria-hidden="true" />
            {isRetrying ? "Alınıyor" : "Tekrar Dene"}
          </button>
        )}
      </div>
      {isOpen && <JobDetails job={job} />}
    </article>
  );
}

/** The target's headline over its full text; the text is left out when it says the same. */
function JobTarget({ job }: { job: JobRecord }) {
  const title = jobTargetTitle(job);
  const text = jobTargetText(job);
  return (
    <div className="job-queue-target">
      <strong>{title}</strong>
      {text !== title && <small>{text}</small>}
    </div>
  );
}

/** What the marketplace made of the job's product, once its publication knows. */
function PublicationOutcomeBox({ job }: { job: JobRecord }) {
  const outcome = publicationOutcome(job);
  if (!outcome) return null;
  const failed = job.publication_status === "failed";
  return (
    <div className={failed ? "job-queue-box danger" : "job-queue-box"}>
      <strong>{`Pazaryeri sonucu: ${outcome.title}`}</strong>
      <p>{outcome.text}</p>
    </div>
  );
}

function JobDetails({ job }: { job: JobRecord }) {
  const facts: Array<[string, string]> = [
    ["Hedef", jobTargetText(job)],
    ["Öncelik", String(job.priority)],
    ["Oluşturma", formatDateTime(job.created_at)],
    ["Güncelleme", formatDateTime(job.updated_at)],
    ["Sıradaki çalışma", formatDateTime(job.next_run_at)],
    ["Kilit", jobLockText(job)],
    ...jobPayloadFacts(job),
  ];
  return (
    <div className="job-queue-details">
      <dl>
        {facts.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      {job.error_message && (
        <div className="job-queue-box danger">
          <strong>Hata mesajı</strong>
          <p>{job.error_message}</p>
        </div>
      )}
      <PublicationOutcomeBox job={job} />
      <div className="job-queue-box">
        <strong>Payload</strong>
        <pre>{formatJobPayload(job.payload)}</pre>
      </div>
    </div>
  );
}
