// The import tab's actions: the listing counts, the preview and the import, and the manual match
// of a queued listing with its candidate and variant.
import { frameStore } from "../../lib/frame/frameState";
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { failure, info, type Notice } from "../../lib/notice";
import type { PublishedProductImportItem } from "../../lib/records/marketplaces";
import { loadMarketplaceAccounts, marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import { loadProducts } from "../../lib/state/productListState";
import { importAccountOf, trendyolAccountOf } from "./marketplaceOverview";
import { marketplacesStore, setAccountMessage } from "./marketplacesState";
import { candidateProductId } from "./publishedImportModel";
import { loadVariantLinks } from "./variantLinkActions";

const store = marketplacesStore;
const accounts = () => marketplaceAccountStore.get().accounts;

export async function handleRefreshCounts(): Promise<void> {
  const account = importAccountOf(accounts());
  if (!account) {
    setAccountMessage(failure("Ürün sayılarını okumak için önce Trendyol API bilgilerini doğrulayın."));
    return;
  }
  store.update({ isCountsBusy: true });
  setAccountMessage(info("Trendyol ürün sayıları okunuyor."));
  try {
    const counts = await invokeCommand("get_trendyol_published_product_counts", {
      request: { account_id: account.id },
    });
    store.update({ counts });
    setAccountMessage(
      info(
        `Trendyol ürün sayıları okundu. Toplam: ${counts.total}, yayında: ${counts.on_sale}, satışa kapalı: ${counts.not_on_sale}.`,
      ),
    );
  } catch (error) {
    setAccountMessage(failure(error));
  } finally {
    store.update({ isCountsBusy: false });
  }
}

/** The first showing of the import tab in a profile reads the counts once. */
export function readCountsOnce(): void {
  const { counts, isCountsBusy, countsLoadedOnce } = store.get();
  if (counts || isCountsBusy || countsLoadedOnce) return;
  store.update({ countsLoadedOnce: true });
  void handleRefreshCounts();
}

/** Reads and processes the listings: a preview (`createMissing` false) creates nothing. */
export async function handleImportPublishedProducts(createMissing: boolean): Promise<void> {
  const account = importAccountOf(accounts());
  if (!account) {
    setAccountMessage(failure("Önce Trendyol API bilgilerini doğrulayın."));
    return;
  }
  store.update({ isImportBusy: true, importResult: null });
  frameStore.update({
    publishedImportProgress: {
      phase: "starting",
      message: createMissing
        ? "Aktarım hazırlanıyor. Trendyol ürün sayıları okunacak ve ardından ürünler işlenecek."
        : "Önizleme hazırlanıyor. Trendyol ürün sayıları okunacak ve ardından eşleşmeler analiz edilecek.",
      current: 0,
      total: 1,
      percent: 0,
    },
  });
  setAccountMessage(
    info(
      createMissing
        ? "Yayındaki Trendyol ürünleri okunuyor ve ürün havuzuna aktarılıyor."
        : "Yayındaki Trendyol ürünleri okunuyor ve eşleşmeler analiz ediliyor.",
    ),
  );
  try {
    const result = await invokeCommand("import_trendyol_published_products", {
      request: { account_id: account.id, create_missing: createMissing },
    });
    store.update(({ counts }) => ({ importResult: result, counts: result.counts ?? counts }));
    setAccountMessage(info(result.message));
    if (createMissing) void loadProducts();
  } catch (error) {
    setAccountMessage(failure(error));
  } finally {
    store.update({ isImportBusy: false });
  }
}

function setQueueMessage(manualMatchMessage: Notice): void {
  store.update({ manualMatchMessage });
}

/** A candidate typed or picked for a queue row; a product it names has its variants read. */
export async function handleCandidateChange(rowKey: string, text: string): Promise<void> {
  store.update(({ candidateTexts, savedMatches, chosenVariants }) => ({
    candidateTexts: { ...candidateTexts, [rowKey]: text },
    savedMatches: without(savedMatches, rowKey),
    chosenVariants: without(chosenVariants, rowKey),
  }));
  const productId = candidateProductId(text);
  if (productId === null) {
    store.update(({ variantLists }) => ({ variantLists: without(variantLists, rowKey) }));
    return;
  }
  store.update({ variantsLoadingRow: rowKey });
  try {
    const variants = await invokeCommand("list_product_variants", { productId });
    store.update(({ variantLists, chosenVariants }) => ({
      variantLists: { ...variantLists, [rowKey]: variants },
      chosenVariants:
        variants.length === 1 ? { ...chosenVariants, [rowKey]: String(variants[0].id) } : chosenVariants,
    }));
  } catch (error) {
    setQueueMessage(failure(`Varyantlar okunamadı: ${errorText(error)}`));
  } finally {
    store.update(({ variantsLoadingRow }) => ({
      variantsLoadingRow: variantsLoadingRow === rowKey ? null : variantsLoadingRow,
    }));
  }
}

export function handleChooseVariant(rowKey: string, variantId: string): void {
  store.update(({ chosenVariants }) => ({ chosenVariants: { ...chosenVariants, [rowKey]: variantId } }));
}

/** Links a queued listing to the row's local product and variant. */
export async function handleSaveManualMatch(
  rowKey: string,
  item: PublishedProductImportItem,
): Promise<void> {
  const account = trendyolAccountOf(accounts());
  if (!account) {
    setQueueMessage(failure("Manuel eşleştirme için önce Trendyol hesabı seçilmeli."));
    return;
  }
  const state = store.get();
  const productId = candidateProductId(state.candidateTexts[rowKey] ?? "");
  if (productId === null) {
    setQueueMessage(failure("Lütfen Kalvento ürün adayı alanından local ürün seçin."));
    return;
  }
  const chosen = state.chosenVariants[rowKey];
  if ((state.variantLists[rowKey]?.length ?? 0) > 1 && !chosen) {
    setQueueMessage(failure("Bu ürün birden fazla varyantlı. Lütfen bağlanacak local varyantı seçin."));
    return;
  }
  store.update({ savingRow: rowKey });
  setQueueMessage(info("Manuel eşleştirme kaydediliyor."));
  try {
    const saved = await invokeCommand("save_published_product_manual_match", {
      request: {
        account_id: account.id,
        marketplace_product_id: item.marketplace_product_id,
        product_main_id: item.product_main_id,
        barcode: item.barcode,
        sku: item.sku,
        local_product_id: productId,
        local_variant_id: chosen ? Number(chosen) : null,
        marketplace_product_name: item.name,
      },
    });
    store.update(({ savedMatches }) => ({ savedMatches: { ...savedMatches, [rowKey]: saved } }));
    void loadVariantLinks();
    const variant = saved.variant_id !== null ? ` / varyant #${saved.variant_id}` : "";
    setQueueMessage(
      info(`Kaydedildi: Trendyol ürünü local ürün #${saved.product_id}${variant} ile bağlandı.`),
    );
    void loadMarketplaceAccounts();
  } catch (error) {
    setQueueMessage(failure(`Manuel eşleştirme kaydedilemedi: ${errorText(error)}`));
  } finally {
    store.update({ savingRow: null });
  }
}

function without<T>(record: Record<string, T>, key: string): Record<string, T> {
  const { [key]: _removed, ...rest } = record;
  return rest;
}
