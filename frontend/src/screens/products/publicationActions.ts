// The three actions of a publication card. One runs at a time for the whole panel; a refusal
// shows the command's text and reloads nothing.
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import type { PoolFrame, PoolStore } from "./poolState";
import type { PublicationRecord } from "../../lib/records/products";
import { isManaged, recheckTarget } from "./publicationModel";

async function runCardAction(
  store: PoolStore,
  record: PublicationRecord,
  action: () => Promise<void>,
): Promise<void> {
  if (store.get().publicationBusyId !== null) return;
  store.update({ publicationBusyId: record.id, publicationMessage: null });
  try {
    await action();
  } catch (error) {
    store.update({ publicationMessage: failure(error) });
  } finally {
    store.update({ publicationBusyId: null });
  }
}

export function queuePublicationPriceStock(
  store: PoolStore,
  frame: PoolFrame,
  record: PublicationRecord,
): Promise<void> {
  return runCardAction(store, record, async () => {
    const job = await invokeCommand("enqueue_sync_price_stock", {
      productId: record.product_id,
      marketplaceId: record.marketplace_id,
    });
    store.update({
      publicationMessage: info(`Fiyat/stok güncellemesi kuyruğa alındı. Job #${job.id}.`),
    });
    await frame.refreshJobs();
    await frame.refreshProducts();
    await frame.selectProduct(record.product_id);
  });
}

export function toggleManagement(
  store: PoolStore,
  frame: PoolFrame,
  record: PublicationRecord,
): Promise<void> {
  return runCardAction(store, record, async () => {
    const takeBack = !isManaged(record);
    await invokeCommand("update_product_marketplace_management", {
      request: {
        sync_id: record.id,
        is_managed: takeBack,
        note: takeBack
          ? "Ürün havuzundan tekrar yönetime alındı."
          : "Ürün havuzundan yönetim dışı bırakıldı.",
      },
    });
    const name = record.marketplace_name ?? "";
    store.update({
      publicationMessage: info(
        takeBack
          ? `${name} yayını tekrar Kalvento yönetimine alındı.`
          : `${name} yayını yönetim dışı bırakıldı; fiyat/stok gönderimi yapılmayacak.`,
      ),
    });
    await frame.refreshProducts();
    await frame.selectProduct(record.product_id);
  });
}

export function recheckBatch(
  store: PoolStore,
  frame: PoolFrame,
  record: PublicationRecord,
): Promise<void> {
  return runCardAction(store, record, async () => {
    const target = recheckTarget(record);
    if (target === null) {
      store.update({
        publicationMessage: failure("Bu yayın kaydında kontrol edilecek batch ID yok."),
      });
      return;
    }
    const job = await invokeCommand("enqueue_marketplace_batch_recheck", {
      productId: record.product_id,
      marketplaceId: record.marketplace_id,
      ...target,
    });
    store.update({ publicationMessage: info(`Batch kontrol kuyruğa alındı. Job #${job.id}.`) });
    await frame.refreshJobs();
    await frame.selectProduct(record.product_id);
  });
}
