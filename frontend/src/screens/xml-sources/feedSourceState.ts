// The feed sources screen's state: the profile's suppliers and feed sources with their counts (the
// dashboard reads the sources too), the set-up form's inputs, the screen's one message line, which
// the template dialog shows as well, and the flag of a running feed analysis.
import { attempt, listAnswer } from "../../lib/loading";
import type { Notice } from "../../lib/notice";
import type { SupplierDto, XmlSource } from "../../lib/records/feedSources";
import { createStore } from "../../lib/store";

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

export function setFeedMessage(formMessage: Notice | null): void {
  feedSourceStore.update({ formMessage });
}
