// What the job panel offers the rest of the page: the panel, the automatic worker the frame runs,
// and the panel's state for the screens that clear its message or narrow its filters.
export { JobQueuePanel } from "./JobQueuePanel";
export { initialJobPanelState, jobPanelStore, setJobPanelFilters } from "./jobPanelState";
export { useAutoJobWorker } from "./useAutoJobWorker";
