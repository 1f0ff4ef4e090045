// Queueing price/stock updates for the marketplaces whose values differ from the local ones,
// for the ticked products at once or for one row.
import { invokeCommand } from "../../lib/ipc";
import { failure, info, type Notice } from "../../lib/notice";
import type { PoolFrame, PoolStore } from "./poolState";
import type { ProductListItemDto, PublicationRecord } from "../../lib/records/products";
import { hasPriceDifference, hasStockDifference } from "../../lib/marketplaceComparison";
import { hasManagedDifference } from "./productRowModel";

/** "Farkları Güncelle" is offered while some ticked product shows a managed difference. */
export function canQueueDifferences(
  products: ProductListItemDto[],
  selection: number[],
  isBulkQueueing: boolean,
): boolean {
  if (isBulkQueueing || selection.length === 0) return false;
  const ticked = new Set(selection);
  return products.some((product) => ticked.has(product.id) && hasManagedDifference(product));
}

/** The managed publications of a product whose price or stock differ from its list values. */
async function differingRecords(product: ProductListItemDto): Promise<PublicationRecord[]> {
  const records = await invokeCommand("list_product_marketplace_syncs", {
    productId: product.id,
  });
  return (Array.isArray(records) ? records : []).filter(
    (record) =>
      record.is_managed === 1 &&
      (hasPriceDifference(product, record.marketplace_sale_price) ||
        hasStockDifference(product, record.marketplace_stock_quantity, record.sale_closed)),
  );
}

/** Queues each record in turn; a refused record is counted and the others still go. */
async function queueRecords(records: PublicationRecord[]): Promise<[number, number]> {
  let queued = 0;
  let failed = 0;
  for (const record of records) {
    try {
      await invokeCommand("enqueue_sync_price_stock", {
        productId: record.product_id,
        marketplaceId: record.marketplace_id,
      });
      queued += 1;
    } catch {
      failed += 1;
    }
  }
  return [queued, failed];
}

/** The run's summary; records the marketplace side refused make it a failure. */
function queueingOutcome(summary: string, failed: number): Notice {
  return failed > 0 ? failure(`${summary} ${failed} kayıt kuyruğa alınamadı.`) : info(summary);
}

async function reloadAfterQueueing(frame: PoolFrame, productId: number | null): Promise<void> {
  await frame.refreshJobs();
  await frame.refreshProducts();
  if (productId !== null) await frame.selectProduct(productId);
}

export async function queueTickedDifferences(store: PoolStore, frame: PoolFrame): Promise<void> {
  if (store.get().isBulkQueueing) return;
  store.update({ isBulkQueueing: true, bulkMessage: null });
  const ticked = new Set(store.get().selection);
  const products = frame.products().filter((product) => ticked.has(product.id));
  let queued = 0;
  let unchanged = 0;
  let failed = 0;
  try {
    for (const product of products) {
      const records = await differingRecords(product);
      if (records.length === 0) {
        unchanged += 1;
        continue;
      }
      const [ok, refused] = await queueRecords(records);
      queued += ok;
      failed += refused;
    }
    store.update({
      bulkMessage: queueingOutcome(
        `${queued} fiyat/stok güncellemesi kuyruğa alındı. ${unchanged} üründe yönetilen fark bulunmadı.`,
        failed,
      ),
    });
    await reloadAfterQueueing(frame, frame.selectedProductId());
  } catch (error) {
    store.update({ bulkMessage: failure(error) });
  } finally {
    store.update({ isBulkQueueing: false });
  }
}

export async function queueRowDifference(
  store: PoolStore,
  frame: PoolFrame,
  product: ProductListItemDto,
): Promise<void> {
  const { queueingRowId, isBulkQueueing } = store.get();
  if (queueingRowId !== null || isBulkQueueing) return;
  store.update({ queueingRowId: product.id, bulkMessage: null });
  try {
    const records = await differingRecords(product);
    if (records.length === 0) {
      store.update({
        bulkMessage: info(`${product.name} için yönetilen fiyat/stok farkı bulunmadı.`),
      });
      return;
    }
    const [queued, failed] = await queueRecords(records);
    store.update({
      bulkMessage: queueingOutcome(
        `${product.name} için ${queued} fiyat/stok güncellemesi kuyruğa alındı.`,
        failed,
      ),
    });
    await reloadAfterQueueing(frame, product.id);
  } catch (error) {
    store.update({ bulkMessage: failure(error) });
  } finally {
    store.update({ queueingRowId: null });
  }
}
