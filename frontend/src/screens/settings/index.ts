// What the settings screen offers the rest of the page: its view, its loader and the following of
// the frame's sync summary, and its state.
export { loadBunnySettings } from "./bunnySettingsActions";
export { followSyncSummary } from "./centralAccountActions";
export { SettingsView } from "./SettingsView";
export { settingsStore } from "./settingsState";
