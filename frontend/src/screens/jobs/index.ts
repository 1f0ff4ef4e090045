// What the job panel offers the rest of the page: the panel, the automatic worker the frame runs,
// the panel's state for the screens that clear its message or narrow its filters, the status it
// shows a job under, for the screens that count jobs as the panel does, and what screens say of
// work that waits for a run.
export { JobQueuePanel } from "./JobQueuePanel";
export { shownJobStatus } from "./jobPanelModel";
export { initialJobPanelState, jobPanelStore, setJobPanelFilters } from "./jobPanelState";
export { queuedWorkNote } from "./queuedWork";
export { useAutoJobWorker } from "./useAutoJobWorker";
