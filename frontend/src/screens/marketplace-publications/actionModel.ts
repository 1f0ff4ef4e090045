// The actions of the publication management screen as data: the keys that name a running action,
// which of a cell's buttons may be pressed and why not, what a column's bulk buttons act on, the
// confirmation's words, and the messages of the bulk runs.
import { formatCount } from "../../lib/numberFormat";
import { failedProductList } from "../../lib/publishEnqueue";
import type { EnqueuePublishProductsBatchResult } from "../../lib/records/jobs";
import type {
  MarketplacePublicationCellDto,
  MarketplacePublicationColumnDto,
  MarketplacePublicationProductDto,
} from "../../lib/records/publishing";
import {
  cellOfColumn,
  isLinked,
  isManagedCell,
  isOnSale,
  isQueuedForPublish,
} from "./matrixModel";

type Cell = MarketplacePublicationCellDto;

export type QueueAction = "publish" | "price-stock" | "open-sale" | "close-sale";

/** The key of a cell's queueing action: the action, the product id and the marketplace id. */
export const queueKey = (action: QueueAction, productId: number, marketplaceId: number) =>
  `${action}-${productId}-${marketplaceId}`;

export const managementKey = (syncId: number) => `management-${syncId}`;

export interface CellButton {
  disabled: boolean;
  /** Why the button cannot be pressed, when the reason lies in the cell itself. */
  title?: string;
  busy: boolean;
}

export interface CellButtons {
  send: CellButton & { label: string };
  /** Absent for a cell that was never sent. */
  management?: CellButton & { label: string; managed: boolean };
  priceStock: CellButton;
  sale: CellButton & { label: string; closes: boolean };
  remove: CellButton;
}

/** A cell's five buttons under the running single action's key. */
export function cellButtons(
  product: Pick<MarketplacePublicationProductDto, "product_id" | "total_stock">,
  cell: Cell,
  singleKey: string | null,
): CellButtons {
  const productId = product.product_id;
  const linked = isLinked(cell);
  const managed = isManagedCell(cell);
  const runs = (action: QueueAction) => singleKey === queueKey(action, productId, cell.marketplace_id);
  const publishing = runs("publish");
  const syncing = runs("price-stock");
  const changingSale = runs("open-sale") || runs("close-sale");
  const toggling = linked && singleKey === managementKey(cell.sync_id!);
  const queueing = publishing || syncing || changingSale;
  const anyOfFour = queueing || toggling;
  const unmanagedReason = (text: string) =>
    !linked ? "Önce ürün pazaryerine gönderilmeli." : !managed ? text : undefined;
  const onSale = isOnSale(product, cell);
  return {
    send: {
      label: linked ? "Tekrar Gönder" : "Gönder",
      disabled: queueing || isQueuedForPublish(cell),
      title: isQueuedForPublish(cell) ? `Gönderim zaten kuyrukta: Job #${cell.publish_job_id}.` : undefined,
      busy: publishing,
    },
    management: linked
      ? {
          label: managed ? "Yönetim Dışı" : "Yönetime Al",
          managed,
          disabled: anyOfFour,
          busy: toggling,
        }
      : undefined,
    priceStock: {
      disabled: !linked || !managed || anyOfFour,
      title: unmanagedReason("Yönetim dışı yayın güncellenmez."),
      busy: syncing,
    },
    sale: {
      label: onSale ? "Satışa Kapat" : "Satışa Aç",
      closes: onSale,
      disabled: !linked || !managed || anyOfFour,
      title: unmanagedReason("Yönetim dışı yayın değiştirilemez."),
      busy: changingSale,
    },
    remove: {
      disabled: !linked || anyOfFour,
      title: linked ? undefined : "Pazaryerinde yayın kaydı yok.",
      busy: false,
    },
  };
}

export type BulkType = "publish" | "price_stock" | "managed_off" | "managed_on" | "open_sale" | "close_sale";

export const BULK_BUTTONS: ReadonlyArray<[BulkType, string]> = [
  ["publish", "Gönder"],
  ["price_stock", "F/S"],
  ["managed_off", "Dış"],
  ["managed_on", "Al"],
  ["open_sale", "Aç"],
  ["close_sale", "Kapat"],
];

export const BULK_KEYS: Record<BulkType, string> = {
  publish: "bulk-publish",
  price_stock: "bulk-price-stock",
  managed_on: "bulk-managed-on",
  managed_off: "bulk-managed-off",
  open_sale: "bulk-open-sale",
  close_sale: "bulk-close-sale",
};

/** A column's bulk action over the selected rows, waiting for its confirmation. */
export interface BulkRequest {
  column: MarketplacePublicationColumnDto;
  type: BulkType;
  productIds: number[];
  syncIds: number[];
  /** Selected products among the shown rows. */
  selectedCount: number;
}

/** What a column's bulk button acts on among the selected shown rows. */
export function bulkRequest(
  column: MarketplacePublicationColumnDto,
  type: BulkType,
  selectedRows: readonly MarketplacePublicationProductDto[],
): BulkRequest {
  const cells = selectedRows.flatMap((product) => {
    const cell = cellOfColumn(product, column.marketplace_id);
    return cell ? [{ product, cell }] : [];
  });
  const linked = cells.filter(({ cell }) => isLinked(cell));
  let productIds: number[] = [];
  let syncIds: number[] = [];
  if (type === "publish" || type === "price_stock") {
    productIds = selectedRows.map((product) => product.product_id);
  } else if (type === "managed_off" || type === "managed_on") {
    syncIds = linked.map(({ cell }) => cell.sync_id!);
  } else {
    productIds = linked.filter(({ cell }) => isManagedCell(cell)).map(({ product }) => product.product_id);
  }
  return { column, type, productIds, syncIds, selectedCount: selectedRows.length };
}

const actsOnSyncs = (type: BulkType) => type === "managed_off" || type === "managed_on";

/** The number of records a bulk request touches: publications for management, else products. */
export function affectedCount(request: BulkRequest): number {
  return actsOnSyncs(request.type) ? request.syncIds.length : request.productIds.length;
}

export const BULK_TEXTS: Record<BulkType, { label: string; description: string; warns: boolean }> = {
  publish: {
    label: "Ürünleri Gönder",
    description: "Seçili ürünler seçilen pazaryerine gönderim kuyruğuna alınır.",
    warns: false,
  },
  price_stock: {
    label: "Fiyat/Stok Güncelle",
    description: "Seçili bağlı yayınlar için fiyat ve stok güncelleme işi oluşturulur.",
    warns: false,
  },
  managed_off: {
    label: "Yönetim Dışı Bırak",
    description: "Seçili yayınlar Kalvento tarafından otomatik güncellenmez.",
    warns: true,
  },
  managed_on: {
    label: "Yönetime Al",
    description: "Seçili yayınlar yeniden Kalvento yönetimine alınır.",
    warns: false,
  },
  open_sale: {
    label: "Satışa Aç",
    description: "Seçili bağlı yayınlar pazaryerinde satışa açılmak üzere kuyruğa alınır.",
    warns: false,
  },
  close_sale: {
    label: "Satıştan Çek",
    description: "Seçili bağlı yayınlar güvenli şekilde satıştan çekilmek üzere kuyruğa alınır.",
    warns: true,
  },
};

export function bulkPublishMessage(result: EnqueuePublishProductsBatchResult): string {
  if (result.failed_count > 0) {
    return (
      `${formatCount(result.queued_count)} ürün kuyruğa alındı; ${formatCount(result.failed_count)} ürün alınamadı` +
      `${failedProductList(result)}.`
    );
  }
  return `${formatCount(result.queued_count)} ürün gönderim kuyruğuna alındı.`;
}

/** The end of a loop over products or publications: how many went and how many did not. */
export function bulkLoopMessage(type: BulkType, ok: number, failed: number): string {
  const [done, refused] =
    type === "price_stock"
      ? ["fiyat/stok işi kuyruğa alındı", "kayıt alınamadı"]
      : actsOnSyncs(type)
        ? ["yayın güncellendi", "yayın güncellenemedi"]
        : ["satış işi kuyruğa alındı", "kayıt alınamadı"];
  const head = `${formatCount(ok)} ${done}`;
  return failed > 0 ? `${head}; ${formatCount(failed)} ${refused}.` : `${head}.`;
}
