// The links tab: the Trendyol account's links made by hand, and removing one.
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { failure, info, type Notice } from "../../lib/notice";
import { marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import { trendyolAccountOf } from "./marketplaceOverview";
import { marketplacesStore } from "./marketplacesState";

const store = marketplacesStore;

function setLinksMessage(linksMessage: Notice | null): void {
  store.update({ linksMessage });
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
    if (isCurrent()) setLinksMessage(failure(`Eşleştirmeler okunamadı: ${errorText(error)}`));
  } finally {
    store.update({ isLinksBusy: false });
  }
}

/** Deletes one link, without a question; the answer is the account's remaining links. */
export async function handleDeleteVariantLink(id: number): Promise<void> {
  store.update({ isLinksBusy: true });
  setLinksMessage(info("Eşleştirme siliniyor."));
  try {
    const links = await invokeCommand("delete_marketplace_variant_link", { request: { id } });
    store.update({ links });
    setLinksMessage(info("Eşleştirme silindi."));
  } catch (error) {
    setLinksMessage(failure(`Eşleştirme silinemedi: ${errorText(error)}`));
  } finally {
    store.update({ isLinksBusy: false });
  }
}
