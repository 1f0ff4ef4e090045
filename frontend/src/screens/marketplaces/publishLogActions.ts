// The log tab's actions: reading the publish results, the batch re-check and the resend of a row
// (checked first, queued only when ready), and the issue and readiness fix buttons.
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import { formatCount } from "../../lib/numberFormat";
import type { MarketplacePublishSyncDto } from "../../lib/records/publishing";
import { loadJobs } from "../../lib/state/jobListState";
import {
  openCatalogFix,
  openProductFix,
  openTrendyolDefaults,
  trendyolMarketplaceId,
} from "./fixNavigation";
import { type IssueCard, issueActionKind } from "./publishLogModel";
import { publishLogStore as store } from "./publishLogState";
import {
  fixTargetOf,
  isDefaultsIssue,
  readinessFixHint,
  readinessIssueField,
} from "./readinessHelpers";

const LOG_LIMIT = 100;
const SHOWN_GAPS = 4;

export async function loadPublishLogs(
  marketplaceId: number | null = trendyolMarketplaceId(),
): Promise<void> {
  if (marketplaceId === null) {
    store.update({
      rows: [],
      message: failure("Gönderim logları için Trendyol pazaryeri kaydı bulunamadı."),
    });
    return;
  }
  const isCurrent = store.begin("publish-logs");
  store.update({ isLoading: true, message: info("Trendyol gönderim sonuçları okunuyor.") });
  try {
    const rows = await invokeCommand("list_marketplace_publish_syncs", {
      request: { marketplace_id: marketplaceId, status: "all", limit: LOG_LIMIT },
    });
    if (!isCurrent()) return;
    store.update({
      rows,
      message: info(
        rows.length > 0
          ? `${formatCount(rows.length)} gönderim kaydı okundu. Filtreyi üstten değiştirebilirsiniz.`
          : "Bu filtrede gönderim kaydı yok.",
      ),
    });
  } catch (error) {
    if (!isCurrent()) return;
    store.update({ message: failure(`Gönderim logları okunamadı: ${errorText(error)}`) });
  } finally {
    if (isCurrent()) store.update({ isLoading: false });
  }
}

export function setPublishLogFilter(filter: string): void {
  store.update({ filter });
}

export async function recheckPublishBatch(row: MarketplacePublishSyncDto): Promise<void> {
  const batchRequestId = row.last_publish_batch_id;
  if (!batchRequestId) {
    store.update({
      message: failure("Bu kayıtta tekrar kontrol edilecek Trendyol batch ID yok."),
    });
    return;
  }
  store.update({
    recheckingRowId: row.id,
    message: info(`Ürün #${row.product_id} batch sonucu tekrar kontrol kuyruğuna alınıyor.`),
  });
  try {
    const job = await invokeCommand("enqueue_marketplace_batch_recheck", {
      productId: row.product_id,
      marketplaceId: row.marketplace_id,
      operation: "publish_product",
      batchRequestId,
    });
    store.update({ message: info(`Batch kontrol kuyruğuna alındı. Job #${job.id}.`) });
    await loadJobs();
    await loadPublishLogs(row.marketplace_id);
  } catch (error) {
    store.update({ message: failure(`Batch kontrol kuyruğuna alınamadı: ${errorText(error)}`) });
  } finally {
    store.update({ recheckingRowId: null });
  }
}

export async function resendPublishRow(row: MarketplacePublishSyncDto): Promise<void> {
  if (store.get().resendingRowId !== null) return;
  const productId = row.product_id;
  store.update({
    resendingRowId: row.id,
    message: info(`Ürün #${productId} için son hazırlık kontrolü yapılıyor.`),
  });
  try {
    const readiness = await invokeCommand("check_product_readiness", {
      request: { product_id: productId, marketplace_id: row.marketplace_id },
    });
    store.update(({ readinessByRow }) => ({
      readinessByRow: { ...readinessByRow, [row.id]: readiness },
    }));
    if (readiness.status !== "ready") {
      const gaps = readiness.missing_fields;
      const more = gaps.length > SHOWN_GAPS ? ` · +${gaps.length - SHOWN_GAPS} eksik daha` : "";
      store.update({
        message: failure(
          `Ürün #${productId} henüz gönderime hazır değil: ${gaps.slice(0, SHOWN_GAPS).join(" · ")}${more}`,
        ),
      });
      return;
    }
    store.update({ message: info(`Ürün #${productId} hazır. Trendyol gönderim kuyruğuna alınıyor.`) });
    const job = await invokeCommand("enqueue_publish_product", {
      productId,
      marketplaceId: row.marketplace_id,
    });
    store.update({ message: info(`Ürün #${productId} tekrar kuyruğa alındı. Job #${job.id}.`) });
    await loadJobs();
    await loadPublishLogs(row.marketplace_id);
  } catch (error) {
    store.update({ message: failure(`Tekrar kuyruğa alınamadı: ${errorText(error)}`) });
  } finally {
    store.update({ resendingRowId: null });
  }
}

/** What an issue card's button does: a batch re-check, the catalog jump or the product editor. */
export function handlePublishIssue(card: IssueCard, row: MarketplacePublishSyncDto): void {
  if (card.action_kind === "recheck") {
    void recheckPublishBatch(row);
    return;
  }
  if (card.action_kind === "none") return;
  if (fixTargetOf(card.field) === "catalog") {
    store.update({
      message: info(`${card.field} düzeltmesi için Katalog Eşleştirme ekranı hazırlandı.`),
    });
    void openCatalogFix(card.field, row, row.marketplace_id, card.problem);
    return;
  }
  store.update({
    message: info(
      `Ürün #${row.product_id} düzenleme ekranında açılıyor. İlgili alanı düzeltip tekrar kuyruğa alın.`,
    ),
  });
  openProductFix(row.product_id);
}

/** A gap of the row's last readiness check: the defaults, else the gap's issue action. */
export function openLogReadinessFix(message: string, row: MarketplacePublishSyncDto): void {
  if (isDefaultsIssue(message)) {
    openTrendyolDefaults();
    store.update({
      message: info(
        `${message} için Trendyol Varsayılanları açıldı. Ayarı tamamlayıp ürünü tekrar kuyruğa alın.`,
      ),
    });
    return;
  }
  const field = readinessIssueField(message);
  handlePublishIssue(
    {
      field,
      problem: message,
      action: readinessFixHint(message),
      identifier: "",
      tone: "failed",
      action_kind: issueActionKind(field),
    },
    row,
  );
}
