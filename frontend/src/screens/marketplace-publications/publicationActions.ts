// What the publication management screen does: reading the matrix, one cell's actions (send,
// price/stock, sale open or close, management) and a column's bulk actions over the selection.
// Every action only queues jobs or switches the management flag, then reloads what it changed.
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import { formatCount } from "../../lib/numberFormat";
import { checkAndEnqueuePublish, checkAndEnqueuePublishBatch } from "../../lib/publishEnqueue";
import type { QueuedJob } from "../../lib/records/jobs";
import { loadJobs } from "../../lib/state/jobListState";
import { loadProducts } from "../../lib/state/productListState";
import {
  BULK_KEYS,
  type BulkRequest,
  bulkLoopMessage,
  bulkPublishMessage,
  managementKey,
  type QueueAction,
  queueKey,
} from "./actionModel";
import { isBusy, publicationsStore as store } from "./publicationsState";

async function readMatrix(isCurrent: () => boolean): Promise<void> {
  try {
    const matrix = await invokeCommand("list_marketplace_publication_matrix");
    if (isCurrent()) store.update({ matrix });
  } catch (error) {
    if (!isCurrent()) return;
    store.update({
      matrix: null,
      message: failure(`Yayın yönetimi verileri okunamadı: ${errorText(error)}`),
    });
  }
}

/** Entering the screen or "Yenile": the panel shows the loading state and the message clears. */
export async function loadPublicationMatrix(): Promise<void> {
  const isCurrent = store.begin("matrix");
  store.update({ isLoading: true, message: null });
  await readMatrix(isCurrent);
  if (isCurrent()) store.update({ isLoading: false });
}

/**
 * After an action the matrix is read again in place: the table stays on screen and the action's
 * message stays in the line, where a full load would blank both.
 */
async function reloadPublicationMatrix(): Promise<void> {
  const isCurrent = store.begin("matrix");
  await readMatrix(isCurrent);
  // It may have overtaken a full load, whose loading state then ends here.
  if (isCurrent()) store.update({ isLoading: false });
}

interface Queueing {
  run: (productId: number, marketplaceId: number) => Promise<QueuedJob>;
  done: string;
}

type MarketplaceEnqueueCommand =
  | "enqueue_sync_price_stock"
  | "enqueue_open_marketplace_product_sale"
  | "enqueue_close_marketplace_product_sale";

const enqueueOn =
  (command: MarketplaceEnqueueCommand) =>
  (productId: number, marketplaceId: number): Promise<QueuedJob> =>
    invokeCommand(command, { productId, marketplaceId });

const QUEUEING: Record<QueueAction, Queueing> = {
  publish: { run: checkAndEnqueuePublish, done: "Ürün gönderimi kuyruğa alındı." },
  "price-stock": { run: enqueueOn("enqueue_sync_price_stock"), done: "Fiyat/stok güncellemesi kuyruğa alındı." },
  "open-sale": { run: enqueueOn("enqueue_open_marketplace_product_sale"), done: "Satışa açma işlemi kuyruğa alındı." },
  "close-sale": {
    run: enqueueOn("enqueue_close_marketplace_product_sale"),
    done: "Satıştan çekme işlemi kuyruğa alındı.",
  },
};

/**
 * The column actions that repeat a cell's queueing action product by product, so both call the
 * same command. (A column's send goes as one batch instead.)
 */
const LOOPED_CELL_ACTION = {
  price_stock: "price-stock",
  open_sale: "open-sale",
  close_sale: "close-sale",
} as const satisfies Partial<Record<BulkRequest["type"], QueueAction>>;

/** One action at a time for the cells; a press while another runs does nothing. */
async function runSingle(key: string, work: () => Promise<void>): Promise<void> {
  if (store.get().singleActionKey !== null) return;
  store.update({ singleActionKey: key, message: null });
  try {
    await work();
  } catch (error) {
    store.update({ message: failure(error) });
  } finally {
    store.update({ singleActionKey: null });
  }
}

/** Queues one cell's send, price/stock update, or sale opening or closing. */
export function queueCellAction(
  action: QueueAction,
  productId: number,
  marketplaceId: number,
): Promise<void> {
  return runSingle(queueKey(action, productId, marketplaceId), async () => {
    store.update({ messageProductId: productId, messageMarketplaceId: marketplaceId });
    const { run, done } = QUEUEING[action];
    const job = await run(productId, marketplaceId);
    store.update({ message: info(`${done} Job #${job.id}.`) });
    await loadJobs();
    await reloadPublicationMatrix();
  });
}

function updateManagement(syncId: number, managed: boolean, note: string) {
  return invokeCommand("update_product_marketplace_management", {
    request: { sync_id: syncId, is_managed: managed, note },
  });
}

/** Takes one publication into the program's management or out of it. */
export function setCellManagement(syncId: number, managed: boolean): Promise<void> {
  return runSingle(managementKey(syncId), async () => {
    await updateManagement(
      syncId,
      managed,
      managed
        ? "Yayın yönetimi ekranından tekrar yönetime alındı."
        : "Yayın yönetimi ekranından yönetim dışı bırakıldı.",
    );
    store.update({
      message: info(
        managed
          ? "Yayın tekrar Kalvento yönetimine alındı. Fiyat/stok ve satış aksiyonları uygulanabilir."
          : "Yayın yönetim dışı bırakıldı. Kalvento bu yayına fiyat/stok veya satış aksiyonu uygulamaz.",
      ),
    });
    await loadProducts();
    await reloadPublicationMatrix();
  });
}

const EMPTY_TEXTS: Record<BulkRequest["type"], string> = {
  publish: "Toplu gönderim için ürün seçin.",
  price_stock: "Toplu fiyat/stok için ürün seçin.",
  managed_on: "Yönetim durumu değiştirmek için pazaryeri yayını seçin.",
  managed_off: "Yönetim durumu değiştirmek için pazaryeri yayını seçin.",
  open_sale: "Satış durumu değiştirmek için ürün seçin.",
  close_sale: "Satış durumu değiştirmek için ürün seçin.",
};

/** Calls one command per id, one after another; a refusal is counted and the loop goes on. */
async function eachInTurn(ids: number[], call: (id: number) => Promise<unknown>): Promise<[number, number]> {
  let ok = 0;
  let failed = 0;
  for (const id of ids) {
    try {
      await call(id);
      ok += 1;
    } catch {
      failed += 1;
    }
  }
  return [ok, failed];
}

function startingMessage(request: BulkRequest, count: number): string {
  const n = formatCount(count);
  switch (request.type) {
    case "publish":
      return `${n} ürün gönderim kuyruğuna hazırlanıyor.`;
    case "price_stock":
      return `${n} ürün için fiyat/stok kuyruğu hazırlanıyor.`;
    case "managed_on":
    case "managed_off":
      return `${n} yayın için yönetim durumu güncelleniyor.`;
    case "open_sale":
      return `${n} ürün için satışa açma kuyruğu hazırlanıyor.`;
    case "close_sale":
      return `${n} ürün için satıştan çekme kuyruğu hazırlanıyor.`;
  }
}

async function runBulkWork(request: BulkRequest, ids: number[]): Promise<void> {
  const marketplaceId = request.column.marketplace_id;
  switch (request.type) {
    case "publish": {
      try {
        const result = await checkAndEnqueuePublishBatch(ids, marketplaceId);
        const text = bulkPublishMessage(result);
        store.update({ message: result.failed_count > 0 ? failure(text) : info(text) });
      } catch (error) {
        store.update({ message: failure(`Toplu gönderim kuyruğu oluşturulamadı: ${errorText(error)}`) });
        return;
      }
      await loadJobs();
      await reloadPublicationMatrix();
      return;
    }
    case "managed_on":
    case "managed_off": {
      const managed = request.type === "managed_on";
      const note = managed
        ? "Yayın yönetimi ekranından toplu olarak yönetime alındı."
        : "Yayın yönetimi ekranından toplu olarak yönetim dışı bırakıldı.";
      const [ok, failed] = await eachInTurn(ids, (syncId) => updateManagement(syncId, managed, note));
      const text = bulkLoopMessage(request.type, ok, failed);
      store.update({ message: failed > 0 ? failure(text) : info(text) });
      await loadProducts();
      await reloadPublicationMatrix();
      return;
    }
    default: {
      const { run } = QUEUEING[LOOPED_CELL_ACTION[request.type]];
      const [ok, failed] = await eachInTurn(ids, (productId) => run(productId, marketplaceId));
      const text = bulkLoopMessage(request.type, ok, failed);
      store.update({ message: failed > 0 ? failure(text) : info(text) });
      await loadJobs();
      await reloadPublicationMatrix();
    }
  }
}

/** Runs a confirmed bulk action; the selection stays as it was. */
export async function runBulkAction(request: BulkRequest): Promise<void> {
  const onSyncs = request.type === "managed_on" || request.type === "managed_off";
  const ids = [...new Set(onSyncs ? request.syncIds : request.productIds)];
  if (ids.length === 0) {
    store.update({ message: failure(EMPTY_TEXTS[request.type]) });
    return;
  }
  if (isBusy(store.get())) return;
  store.update({ bulkActionKey: BULK_KEYS[request.type], message: info(startingMessage(request, ids.length)) });
  try {
    await runBulkWork(request, ids);
  } catch (error) {
    store.update({ message: failure(error) });
  } finally {
    store.update({ bulkActionKey: null });
  }
}
