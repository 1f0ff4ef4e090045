// The profile's feed sources with their counts, read by the dashboard.
import { attempt, listAnswer } from "../../lib/loading";
import type { XmlSource } from "../../lib/records/feedSources";
import { createStore } from "../../lib/store";

export interface FeedSourceState {
  xmlSources: XmlSource[];
}

export function initialFeedSourceState(): FeedSourceState {
  return { xmlSources: [] };
}

export const feedSourceStore = createStore(initialFeedSourceState());

export async function loadFeedSources(): Promise<void> {
  const isCurrent = feedSourceStore.begin("feed-sources");
  const result = await attempt(() => listAnswer("list_xml_sources"));
  if (!isCurrent()) return;
  feedSourceStore.update({ xmlSources: result.ok ? result.value : [] });
}
