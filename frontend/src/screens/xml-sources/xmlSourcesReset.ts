// A change of the running profile starts the screen over: its cards, panels and dialogs, the
// message line and the last import's result all belonged to the profile before.
import { setFeedMessage } from "./feedSourceState";
import { healthStore, initialHealthState } from "./healthState";
import { clearImportResult } from "./importState";
import { initialSourceDialogState, sourceDialogStore } from "./sourceDialogState";
import { initialXmlSourcesState, xmlSourcesStore } from "./xmlSourcesState";

export function resetXmlSourcesScreen(): void {
  xmlSourcesStore.update(initialXmlSourcesState());
  healthStore.update(initialHealthState());
  sourceDialogStore.update(initialSourceDialogState());
  clearImportResult();
  setFeedMessage(null);
}
