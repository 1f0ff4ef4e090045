// What the publication management screen reads off the matrix: the state of each cell (linked,
// managed, on sale, its differences and tone), the counts of the tiles and filter buttons, the
// rows a filter shows, and the words of a cell and of its last operation.
import { formatDateTime, parseTimestamp } from "../../lib/dateFormat";
import {
  hasPriceDifference,
  hasStockDifference,
  listingStatusLabel,
} from "../../lib/marketplaceComparison";
import { formatCount, formatMoney } from "../../lib/numberFormat";
import { priceStockStatusLabel, publishStatusLabel } from "../../lib/publicationLabels";
import type {
  MarketplacePublicationCellDto,
  MarketplacePublicationMatrixDto,
  MarketplacePublicationProductDto,
} from "../../lib/records/publishing";
import { queuedWorkNote } from "../jobs";

type Product = MarketplacePublicationProductDto;
type Cell = MarketplacePublicationCellDto;

export const isLinked = (cell: Cell) => cell.sync_id !== null;
export const isManagedCell = (cell: Cell) => cell.is_managed === 1;
/** A send of the product to this marketplace waits in the queue or runs. */
export const isQueuedForPublish = (cell: Cell) => cell.publish_job_id !== null;

/** The last send or price and stock update failed: what the marketplace holds is not current. */
export const hasFailedOperation = (cell: Cell) =>
  cell.last_publish_status === "failed" || cell.last_price_stock_status === "failed";

/**
 * On sale by its listing status, or by a marketplace stock above zero whatever the status. A
 * publication the marketplace took without any listing values yet (sent, never priced since) is
 * on sale with the product's stock, which the send carried.
 */
export function isOnSale(product: Pick<Product, "total_stock">, cell: Cell): boolean {
  if (cell.marketplace_listing_status === "on_sale" || (cell.marketplace_stock_quantity ?? 0) > 0) {
    return true;
  }
  const unpriced = cell.marketplace_listing_status === null && cell.marketplace_stock_quantity === null;
  return unpriced && cell.last_publish_status === "success" && product.total_stock > 0;
}

export const cellPriceDifference = (product: Product, cell: Cell) =>
  hasPriceDifference(product, cell.marketplace_sale_price);

/** A sale the seller closed holds no stock on purpose: its zero is no difference. */
export const cellStockDifference = (product: Product, cell: Cell) =>
  hasStockDifference(product, cell.marketplace_stock_quantity, cell.sale_closed);

export const cellDifference = (product: Product, cell: Cell) =>
  cellPriceDifference(product, cell) || cellStockDifference(product, cell);

export type CellTone = "idle" | "warning" | "danger" | "success";

export function cellTone(product: Product, cell: Cell): CellTone {
  if (!isLinked(cell)) return "idle";
  if (!isManagedCell(cell)) return "warning";
  return cellDifference(product, cell) || hasFailedOperation(cell) ? "danger" : "success";
}

export type StatusFilter =
  | "all"
  | "not_sent"
  | "linked"
  | "diff"
  | "managed_off"
  | "on_sale"
  | "closed";

type CellTest = (product: Product, cell: Cell) => boolean;

const CELL_TESTS: Record<Exclude<StatusFilter, "all">, CellTest> = {
  not_sent: (_product, cell) => !isLinked(cell),
  linked: (_product, cell) => isLinked(cell),
  diff: (product, cell) => isLinked(cell) && isManagedCell(cell) && cellDifference(product, cell),
  managed_off: (_product, cell) => isLinked(cell) && !isManagedCell(cell),
  on_sale: (product, cell) => isLinked(cell) && isOnSale(product, cell),
  closed: (product, cell) => isLinked(cell) && !isOnSale(product, cell),
};

function countCells(products: readonly Product[], test: CellTest): number {
  let count = 0;
  for (const product of products) {
    for (const cell of product.marketplaces) if (test(product, cell)) count += 1;
  }
  return count;
}

/** Counts over every product and cell of the matrix, never over the filtered rows. */
export interface MatrixCounts {
  columns: number;
  products: number;
  linked: number;
  notSent: number;
  differing: number;
  managedOff: number;
  onSale: number;
}

export function matrixCounts(matrix: MarketplacePublicationMatrixDto | null): MatrixCounts {
  const products = matrix?.products ?? [];
  return {
    columns: matrix?.columns.length ?? 0,
    products: products.length,
    linked: countCells(products, CELL_TESTS.linked),
    notSent: countCells(products, CELL_TESTS.not_sent),
    // An unlinked cell holds no marketplace values, so it never differs.
    differing: countCells(products, (product, cell) => isManagedCell(cell) && cellDifference(product, cell)),
    managedOff: countCells(products, CELL_TESTS.managed_off),
    onSale: countCells(products, CELL_TESTS.on_sale),
  };
}

export function matrixTiles(counts: MatrixCounts): Array<[string, number, string]> {
  return [
    ["Aktif pazaryeri", counts.columns, "Doğrulanmış hesap kolonu"],
    ["Ürün havuzu", counts.products, "Listelenen ürün"],
    ["Pazaryerine bağlı", counts.linked, "Yayın/sync kaydı"],
    ["Gönderilmemiş", counts.notSent, "Kolon bazlı eksik yayın"],
    ["Fiyat/stok farkı", counts.differing, "Güncelleme adayı"],
    ["Yönetim dışı", counts.managedOff, "Kalvento dokunmaz"],
  ];
}

export function statusFilters(counts: MatrixCounts): Array<[StatusFilter, string, number]> {
  return [
    ["all", "Tümü", counts.products],
    ["not_sent", "Gönderilmemiş", counts.notSent],
    ["linked", "Bağlı", counts.linked],
    ["diff", "Fiyat/Stok farklı", counts.differing],
    ["managed_off", "Yönetim dışı", counts.managedOff],
    ["on_sale", "Satışta", counts.onSale],
    ["closed", "Satışa kapalı", Math.max(counts.linked - counts.onSale, 0)],
  ];
}

/** "all", or a column's marketplace id as text. */
export type MarketplaceFilter = string;

/** A product is shown when one of its cells (of the chosen marketplace) passes the status. */
export function isRowShown(
  product: Product,
  marketplace: MarketplaceFilter,
  status: StatusFilter,
): boolean {
  const cells =
    marketplace === "all"
      ? product.marketplaces
      : product.marketplaces.filter((cell) => String(cell.marketplace_id) === marketplace);
  if (cells.length === 0) return false;
  if (status === "all") return true;
  const test = CELL_TESTS[status];
  return cells.some((cell) => test(product, cell));
}

export function shownRows(
  matrix: MarketplacePublicationMatrixDto | null,
  marketplace: MarketplaceFilter,
  status: StatusFilter,
): Product[] {
  return (matrix?.products ?? []).filter((product) => isRowShown(product, marketplace, status));
}

/** A product's cell of a column, found by its marketplace alone. */
export function cellOfColumn(product: Product, marketplaceId: number): Cell | undefined {
  return product.marketplaces.find((cell) => cell.marketplace_id === marketplaceId);
}

const present = (text: string | null | undefined): text is string => Boolean(text);

/** The cell's top word: queued, not sent, its publish status, its listing status, or linked. */
export function cellHeadline(cell: Cell): string {
  if (isQueuedForPublish(cell)) return "Gönderim kuyrukta";
  if (!isLinked(cell)) return "Gönderilmedi";
  if (present(cell.last_publish_status)) return publishStatusLabel(cell.last_publish_status);
  if (present(cell.marketplace_listing_status)) return listingStatusLabel(cell.marketplace_listing_status);
  return "Bağlı";
}

/**
 * The line of a cell that was never sent: waiting in the queue, with who will run its job, or not
 * sent yet.
 */
export function unsentNote(cell: Cell, isAutoJobWorkerEnabled: boolean): string {
  return isQueuedForPublish(cell)
    ? `Gönderim kuyrukta: Job #${cell.publish_job_id}. ${queuedWorkNote(isAutoJobWorkerEnabled)}`
    : "Bu ürün bu pazaryerine henüz gönderilmedi.";
}

export function marketplacePrice(product: Product, cell: Cell): string {
  if (cell.marketplace_sale_price === null) return "-";
  return formatMoney(cell.marketplace_sale_price, cell.marketplace_currency || product.currency || "TRY");
}

export function marketplaceStock(cell: Cell): string {
  return cell.marketplace_stock_quantity === null ? "-" : formatCount(cell.marketplace_stock_quantity);
}

export const timeOrDash = (time: string | null) => (time ? formatDateTime(time) : "-");

export interface LastOperation {
  title: string;
  time: string;
  message: string;
  tone: "success" | "danger" | "warning" | "idle";
}

const instant = (time: string | null) => (time ? (parseTimestamp(time)?.getTime() ?? null) : null);

function operationTone(status: string | null): LastOperation["tone"] {
  switch (status) {
    case "success":
      return "success";
    case "failed":
    case "error":
      return "danger";
    case "pending":
    case "submitted":
      return "warning";
    default:
      return "idle";
  }
}

/**
 * The cell's later operation, the product send or the price/stock update, by their times; a time
 * that is absent or not a date counts as the earliest, and a tie goes to the send.
 */
export function lastOperation(cell: Cell): LastOperation {
  const candidates = [
    {
      kind: "Ürün gönderimi",
      status: cell.last_publish_status,
      label: cell.last_publish_status ? publishStatusLabel(cell.last_publish_status) : "",
      message: cell.last_publish_message,
      time: cell.last_published_at,
    },
    {
      kind: "Fiyat/Stok güncelleme",
      status: cell.last_price_stock_status,
      label: cell.last_price_stock_status ? priceStockStatusLabel(cell.last_price_stock_status) : "",
      message: cell.last_price_stock_message,
      time: cell.last_price_stock_synced_at,
    },
  ].filter((candidate) => candidate.status || candidate.message || candidate.time);
  if (candidates.length === 0) {
    return {
      title: "Kayıtlı işlem yok",
      time: "",
      message: "Bu pazaryeri için henüz gönderim veya fiyat/stok işlemi çalışmamış.",
      tone: "idle",
    };
  }
  const later = candidates.reduce((best, candidate) =>
    (instant(candidate.time) ?? -Infinity) > (instant(best.time) ?? -Infinity) ? candidate : best,
  );
  return {
    title: later.label ? `${later.kind} · ${later.label}` : later.kind,
    time: later.time ? formatDateTime(later.time) : "Tarih yok",
    message: later.message?.trim() || "Pazaryeri işlem sonucu mesaj döndürmedi.",
    tone: operationTone(later.status),
  };
}
