// The handlers of the source cards: the card that is open, queueing a price and stock check now,
// following a running or waiting import in the job panel, and leading to the products of a source.
import { setActiveView } from "../../lib/frame/frameState";
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import type { XmlSource } from "../../lib/records/feedSources";
import { feedSourceStore, loadFeedSources, setFeedMessage } from "../../lib/state/feedSourceState";
import { loadJobs } from "../../lib/state/jobListState";
import { setProductFilters } from "../../lib/state/productListState";
import { jobPanelStore, setJobPanelFilters } from "../jobs";
import { clearImportResult } from "./importState";
import { listedSources } from "./sourceCardModel";
import { issueFilterLabel } from "./sourceLabels";
import { handleCreateXmlSource } from "./template/templateEntry";
import { xmlSourcesStore } from "./xmlSourcesState";

/** The set-up form's scan: a new feed set-up forgets the last import's result. */
export function handleSubmitSetupForm(): Promise<void> {
  clearImportResult();
  return handleCreateXmlSource();
}

/** Opens the detail panel of the source, or closes it when it is the open one. */
export function toggleExpandedSource(sourceId: number): void {
  xmlSourcesStore.update(({ expandedSourceId }) => ({
    expandedSourceId: expandedSourceId === sourceId ? null : sourceId,
  }));
}

/** Queues an import of the source now, as the scheduled check would. */
export async function handleEnqueueXmlPriceStockCheck(sourceId: number): Promise<void> {
  xmlSourcesStore.update({ isEnqueueingXmlCheckSourceId: sourceId });
  setFeedMessage(null);
  jobPanelStore.update({ lastJobMessage: null });
  try {
    const job = await invokeCommand("enqueue_import_xml_source", { sourceId });
    const listed = listedSources(feedSourceStore.get().xmlSources).find(
      (source) => source.id === sourceId,
    );
    const name = listed?.name ?? `XML kaynak #${sourceId}`;
    setFeedMessage(info(`${name} fiyat/stok kontrolü kuyruğa alındı. Job #${job.id}`));
    await loadJobs();
    await loadFeedSources();
  } catch (error) {
    setFeedMessage(failure(error));
  } finally {
    xmlSourcesStore.update({ isEnqueueingXmlCheckSourceId: null });
  }
}

/** The running state's action: the job panel shows the running feed imports. */
export function followRunningImports(): void {
  setJobPanelFilters("import_xml", "running");
}

/** The queued state's action: the job panel shows the feed imports waiting for a run. */
export function followQueuedImports(): void {
  setJobPanelFilters("import_xml", "pending");
}

/**
 * Switches to the product pool showing the source's products, narrowed by an issue filter when
 * one is given; the pool's other filters are cleared so nothing hides them.
 */
export function openXmlSourceProducts(source: XmlSource, issue: string | null = null): void {
  setProductFilters({
    xmlSource: { id: source.id, name: source.name, supplier_name: source.supplier_name },
    issue: issue ?? "",
    search: "",
    status: "",
    marketplaceStatus: "",
  });
  setActiveView("products");
  const issuePart = issue ? ` ve ${issueFilterLabel(issue).toLocaleLowerCase("tr-TR")}` : "";
  setFeedMessage(
    info(
      `${source.name} ürünleri için ürün havuzu açıldı. Liste XML kaynak kaydı${issuePart} filtresine göre gösteriliyor.`,
    ),
  );
}
