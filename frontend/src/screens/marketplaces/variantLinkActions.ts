// The links tab: the Trendyol account's links made by hand, and removing one.
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { marketplaceAccountStore } from "./marketplaceAccountState";
import { trendyolAccountOf } from "./marketplaceOverview";
import { marketplacesStore } from "./marketplacesState";

const store = marketplacesStore;

function setLinksMessage(linksMessage: string | null, isError = false): void {
  store.update({ linksMessage, linksMessageIsError: isError });
}

export async function loadVariantLinks(): Promise<void> {
  const account = trendyolAccountOf(marketplaceAccountStore.get().accounts);
  if (!account) {
    store.update({ links: [] });
    return;
  }
  const isCurrent = store.begin("variant-links");
  store.update({ isLinksBusy: true });
  setLinksMessage(null);
  try {
    const links = await invokeCommand("list_marketplace_variant_links", {
      request: { account_id: account.id },
    });
    if (isCurrent()) store.update({ links });
  } catch (error) {
    if (isCurrent()) setLinksMessage(`Eşleştirmeler okunamadı: ${errorText(error)}`, true);
  } finally {
    store.update({ isLinksBusy: false });
  }
}

/** Deletes one link, without a question; the answer is the account's remaining links. */
export async function handleDeleteVariantLink(id: number): Promise<void> {
  store.update({ isLinksBusy: true });
  setLinksMessage("Eşleştirme siliniyor.");
  try {
    const links = await invokeCommand("delete_marketplace_variant_link", { request: { id } });
    store.update({ links });
    setLinksMessage("Eşleştirme silindi.");
  } catch (error) {
    setLinksMessage(`Eşleştirme silinemedi: ${errorText(error)}`, true);
  } finally {
    store.update({ isLinksBusy: false });
  }
}
