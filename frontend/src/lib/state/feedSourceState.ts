// The feed sources screen's state that other screens share: the profile's suppliers and feed
// sources with their counts (the dashboard and the price and stock report read the sources too),
// the set-up form's inputs, the screen's one message line, which the template dialog, the source
// dialogs and the job panel's runs write as well, and the flag of a running feed analysis.
import { attempt, listAnswer } from "../loading";
import type { Notice } from "../notice";
import type { SupplierDto, XmlSource } from "../records/feedSources";
import { createStore } from "../store";

export interface FeedSourceState {
  suppliers: SupplierDto[];
  xmlSources: XmlSource[];
  supplierName: string;
  supplierCode: string;
  sourceUrl: string;
  formMessage: Notice | null;
  isAnalyzing: boolean;
}

export function initialFeedSourceState(): FeedSourceState {
  return {
    suppliers: [],
    xmlSources: [],
    supplierName: "",
    supplierCode: "",
    sourceUrl: "",
    formMessage: null,
    isAnalyzing: false,
  };
}

export const feedSourceStore = createStore(initialFeedSourceState());

/** Both lists at once; either failing empties both, without a message. */
export async function loadFeedSources(): Promise<void> {
  const isCurrent = feedSourceStore.begin("feed-sources");
  const result = await attempt(() =>
    Promise.all([listAnswer("list_suppliers"), listAnswer("list_xml_sources")]),
  );
  if (!isCurrent()) return;
  const [suppliers, xmlSources] = result.ok ? result.value : [[], []];
  feedSourceStore.update({ suppliers, xmlSources });
}

/** Empties the set-up form's inputs, for the next feed. */
export function clearSetupForm(): void {
  feedSourceStore.update({ supplierName: "", supplierCode: "", sourceUrl: "" });
}

export function setFeedMessage(formMessage: Notice | null): void {
  feedSourceStore.update({ formMessage });
}

/** Puts a source the back end answered in place of the listed one with its id. */
export function replaceListedSource(source: XmlSource): void {
  feedSourceStore.update(({ xmlSources }) => ({
    xmlSources: xmlSources.map((listed) => (listed.id === source.id ? source : listed)),
  }));
}
