// The profile's suppliers and feed sources with their counts: the feed sources screen lists them
// and the dashboard counts them. Both lists come together or not at all.
import { attempt, listAnswer } from "../../lib/loading";
import type { Supplier, XmlSource } from "../../lib/records/feedSources";
import { createStore } from "../../lib/store";

export interface FeedSourceState {
  suppliers: Supplier[];
  xmlSources: XmlSource[];
}

export function initialFeedSourceState(): FeedSourceState {
  return { suppliers: [], xmlSources: [] };
}

export const feedSourceStore = createStore(initialFeedSourceState());

/** Reads both lists at once; when either fails both are emptied, without a message. */
export async function loadFeedSources(): Promise<void> {
  const isCurrent = feedSourceStore.begin("feed-sources");
  const result = await attempt(() =>
    Promise.all([listAnswer("list_suppliers"), listAnswer("list_xml_sources")]),
  );
  if (!isCurrent()) return;
  const [suppliers, xmlSources] = result.ok ? result.value : [[], []];
  feedSourceStore.update({ suppliers, xmlSources });
}

/** Puts a source the back end answered in place of the listed one with its id. */
export function replaceListedSource(source: XmlSource): void {
  feedSourceStore.update(({ xmlSources }) => ({
    xmlSources: xmlSources.map((listed) => (listed.id === source.id ? source : listed)),
  }));
}
