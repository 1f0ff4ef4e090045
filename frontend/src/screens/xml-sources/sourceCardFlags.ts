// What the source cards need to know of the screen's running work to enable their buttons.
import type { XmlSource } from "../../lib/records/feedSources";
import type { RecommendedAction } from "./sourceCardModel";

export interface ScreenBusy {
  isAnalyzing: boolean;
  isImportingSourceId: number | null;
  isEnqueueingXmlCheckSourceId: number | null;
  isLoadingXmlSourceHealth: boolean;
  isSavingMissingPolicy: boolean;
  /** Either delete dialog's action is running. */
  isDeleting: boolean;
  /** The automatic worker runs queued work; without it, queued work waits for the job panel. */
  isAutoJobWorkerEnabled: boolean;
}

/** Whether the recommended action's button is off for this source. */
export function isActionDisabled(
  action: RecommendedAction,
  source: XmlSource,
  busy: ScreenBusy,
): boolean {
  const importing = busy.isImportingSourceId === source.id;
  switch (action.action) {
    case "health":
      return busy.isLoadingXmlSourceHealth;
    case "catalog":
      return busy.isAnalyzing || importing;
    case "import":
      return importing;
    case "check":
      return source.is_active !== 1 || busy.isEnqueueingXmlCheckSourceId === source.id || importing;
    default:
      return false;
  }
}

/** The action button's label: the check reads "Kuyruğa alınıyor" while it is being queued. */
export function actionButtonLabel(
  action: RecommendedAction,
  source: XmlSource,
  busy: ScreenBusy,
): string {
  return action.action === "check" && busy.isEnqueueingXmlCheckSourceId === source.id
    ? "Kuyruğa alınıyor"
    : action.actionLabel;
}
