// The readiness tab's actions: reading the list by filter and page, ticking ready products,
// queueing one or the ticked ones (each checked first), the payload preview, and the fix buttons.
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import { checkAndEnqueuePublish, checkAndEnqueuePublishBatch } from "../../lib/publishEnqueue";
import type { EnqueuePublishProductFailure } from "../../lib/records/jobs";
import type {
  ProductReadinessFilter,
  ProductReadinessListItem,
} from "../../lib/records/publishing";
import { loadJobs } from "../../lib/state/jobListState";
import { openGapFix, openProductFix, trendyolMarketplaceId } from "./fixNavigation";
import { firstIssueOfFailure, fixTargetOf, isDefaultsIssue, readinessIssueField } from "./readinessHelpers";
import {
  batchMessage,
  loadedMessage,
  READINESS_LIST_LIMIT,
  READINESS_PAGE_SIZE,
  readyIdsOf,
  tickedReadyIds,
  toggledPageSelection,
} from "./readinessModel";
import { readinessStore as store } from "./readinessState";

const busyQueueing = () => store.get().isBatchBusy || store.get().enqueuingId !== null;

export async function loadReadiness(
  filter: ProductReadinessFilter = store.get().filter,
  offset: number = store.get().offset,
): Promise<void> {
  const marketplaceId = trendyolMarketplaceId();
  if (marketplaceId === null) {
    store.update({ message: failure("Trendyol pazaryeri kaydı bulunamadı.") });
    return;
  }
  const isCurrent = store.begin("readiness");
  store.update({
    isLoading: true,
    message: info("Ürün havuzu Trendyol gönderimi için kontrol ediliyor."),
  });
  try {
    const result = await invokeCommand("list_product_readiness", {
      request: {
        marketplace_id: marketplaceId,
        limit: READINESS_LIST_LIMIT,
        item_limit: READINESS_PAGE_SIZE,
        offset,
        filter,
      },
    });
    if (!isCurrent()) return;
    const ready = new Set(readyIdsOf(result));
    store.update(({ selection }) => ({
      result,
      offset: result.offset,
      selection: selection.filter((id) => ready.has(id)),
      message: info(loadedMessage(result)),
    }));
  } catch (error) {
    if (!isCurrent()) return;
    store.update({ message: failure(`Gönderim hazırlığı okunamadı: ${errorText(error)}`) });
  } finally {
    if (isCurrent()) store.update({ isLoading: false });
  }
}

/** Shows the tab: the list is read once, when none is held and none is being read. */
export function loadReadinessOnce(): void {
  const { result, isLoading } = store.get();
  if (result === null && !isLoading) void loadReadiness();
}

export function chooseReadinessFilter(filter: ProductReadinessFilter): Promise<void> {
  store.update({ filter, offset: 0 });
  return loadReadiness(filter, 0);
}

export function goToReadinessOffset(offset: number): Promise<void> {
  store.update({ offset });
  return loadReadiness(store.get().filter, offset);
}

export function toggleReadinessTick(productId: number): void {
  store.update(({ selection }) => ({
    selection: selection.includes(productId)
      ? selection.filter((id) => id !== productId)
      : [...selection, productId],
  }));
}

export function togglePageTicks(): void {
  store.update(({ result, selection }) => ({ selection: toggledPageSelection(result, selection) }));
}

export async function queueTickedProducts(): Promise<void> {
  const marketplaceId = trendyolMarketplaceId();
  const { result, selection } = store.get();
  if (marketplaceId === null) {
    store.update({ message: failure("Toplu gönderim için Trendyol pazaryeri kaydı bulunamadı.") });
    return;
  }
  if (result === null) {
    store.update({ message: failure("Toplu gönderim için önce hazırlık kontrolü yapın.") });
    return;
  }
  const ids = tickedReadyIds(result, selection);
  if (ids.length === 0) {
    store.update({ message: failure("Kuyruğa alınacak hazır ürün seçilmedi.") });
    return;
  }
  if (busyQueueing()) return;
  store.update({
    isBatchBusy: true,
    batchResult: null,
    message: info(`${ids.length} ürün backend batch kuyruğuna gönderiliyor.`),
  });
  try {
    const batch = await checkAndEnqueuePublishBatch(ids, marketplaceId);
    store.update(({ selection: ticked }) => ({
      batchResult: batch,
      selection: ticked.filter((id) => !ids.includes(id)),
      message: batch.failed_count > 0 ? failure(batchMessage(batch)) : info(batchMessage(batch)),
    }));
    await loadJobs();
  } catch (error) {
    store.update({
      message: failure(`Toplu gönderim kuyruğu oluşturulamadı: ${errorText(error)}`),
    });
  } finally {
    store.update({ isBatchBusy: false });
  }
}

export async function previewPayload(item: ProductReadinessListItem): Promise<void> {
  const marketplaceId = trendyolMarketplaceId();
  if (marketplaceId === null) {
    store.update({
      message: failure("Payload önizleme için Trendyol pazaryeri kaydı bulunamadı."),
    });
    return;
  }
  const productId = item.product_id;
  store.update({
    previewingId: productId,
    message: info(`Ürün #${productId} için Trendyol payload önizlemesi hazırlanıyor.`),
  });
  try {
    const preview = await invokeCommand("preview_product_marketplace_payload", {
      productId,
      marketplaceId,
    });
    store.update({ preview, message: info(`Ürün #${productId} payload önizlemesi hazır.`) });
  } catch (error) {
    store.update({
      preview: null,
      message: failure(`Payload önizleme hazırlanamadı: ${errorText(error)}`),
    });
  } finally {
    store.update({ previewingId: null });
  }
}

export async function queueOneProduct(item: ProductReadinessListItem): Promise<void> {
  const marketplaceId = trendyolMarketplaceId();
  if (marketplaceId === null) {
    store.update({
      message: failure("Gönderim kuyruğu için Trendyol pazaryeri kaydı bulunamadı."),
    });
    return;
  }
  const productId = item.product_id;
  store.update({
    enqueuingId: productId,
    message: info(`Ürün #${productId} Trendyol gönderim kuyruğuna alınıyor.`),
  });
  try {
    const job = await checkAndEnqueuePublish(productId, marketplaceId);
    store.update({ message: info(`Ürün #${productId} gönderim kuyruğuna alındı. Job #${job.id}.`) });
    await loadJobs();
  } catch (error) {
    store.update({ message: failure(`Gönderim kuyruğuna alınamadı: ${errorText(error)}`) });
  } finally {
    store.update({ enqueuingId: null });
  }
}

/** Leads to where the gap of one listed product is fixed. */
export function openReadinessFix(
  message: string,
  item: Pick<ProductReadinessListItem, "product_id" | "brand" | "category_path">,
): void {
  let opened: string;
  if (isDefaultsIssue(message)) {
    opened = `${message} için Trendyol Varsayılanları açıldı. Ayarı tamamlayıp ürünü tekrar kontrol edin.`;
  } else if (fixTargetOf(readinessIssueField(message)) === "catalog") {
    opened = `${message} düzeltmesi için Katalog Eşleştirme ekranı hazırlandı.`;
  } else {
    opened = `Ürün #${item.product_id} düzenleme ekranında açılıyor. Eksik alanı düzeltip tekrar kontrol edin.`;
  }
  store.update({ message: info(opened) });
  openGapFix(message, item, trendyolMarketplaceId());
}

/**
 * Leads to where a refused product of the batch is fixed. A product no longer on the page has no
 * brand or category to hand over, but a gap quoted in its error still leads to the defaults or to
 * the catalog mapping screen, as its button says; anything else opens its editor.
 */
export function openBatchFailureFix(batchFailure: EnqueuePublishProductFailure): void {
  const productId = batchFailure.product_id;
  const item = store.get().result?.items.find((entry) => entry.product_id === productId);
  const issue = firstIssueOfFailure(batchFailure.error, item);
  if (item) {
    openReadinessFix(issue, item);
    return;
  }
  if (isDefaultsIssue(issue) || fixTargetOf(readinessIssueField(issue)) === "catalog") {
    openReadinessFix(issue, { product_id: productId, brand: null, category_path: null });
    return;
  }
  store.update({
    message: info(
      `Ürün #${productId} düzenleme ekranında açılıyor. Hatayı düzeltip hazırlığı tekrar kontrol edin.`,
    ),
  });
  openProductFix(productId);
}

export function closeBatchResult(): void {
  store.update({ batchResult: null });
}

export function closePreview(): void {
  store.update({ preview: null });
}
