// A change of the running profile starts the screen over: its cards, panels and dialogs, the
// template dialog's draft, the message line and the last import's result all belonged to the
// profile before.
import { setFeedMessage } from "../../lib/state/feedSourceState";
import { healthStore, initialHealthState } from "./healthState";
import { clearImportResult } from "./importState";
import { initialSourceDialogState, sourceDialogStore } from "./sourceDialogState";
import { initialTemplateState, templateStore } from "./template/templateState";
import { initialXmlSourcesState, xmlSourcesStore } from "./xmlSourcesState";

export function resetXmlSourcesScreen(): void {
  xmlSourcesStore.update(initialXmlSourcesState());
  healthStore.update(initialHealthState());
  sourceDialogStore.update(initialSourceDialogState());
  templateStore.update(initialTemplateState());
  clearImportResult();
  setFeedMessage(null);
}
