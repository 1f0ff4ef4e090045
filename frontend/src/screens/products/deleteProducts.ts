// Deleting products: a request opens the confirmation, which sends the delete.
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import {
  CLOSED_VARIANT_LIST,
  type PoolFrame,
  type PoolStore,
  READ_ONLY_NOTICE,
} from "./poolState";

export function requestDelete(store: PoolStore, frame: PoolFrame, ids: number[]): void {
  if (frame.isCatalogReadOnly()) {
    store.update({ message: failure(READ_ONLY_NOTICE) });
    return;
  }
  const unique = [...new Set(ids)];
  if (unique.length === 0 || store.get().isDeleting) return;
  store.update({ message: null, deleteCandidates: unique });
}

export function closeDeleteDialog(store: PoolStore): void {
  if (store.get().isDeleting) return;
  store.update({ deleteCandidates: null });
}

export function deleteConfirmationText(count: number): string {
  return count === 1
    ? "Seçili ürün ve bağlı varyantları silinecek."
    : `${count} ürün ve bağlı varyantları silinecek.`;
}

export async function confirmDelete(store: PoolStore, frame: PoolFrame): Promise<void> {
  const ids = store.get().deleteCandidates;
  if (ids === null || store.get().isDeleting) return;
  if (frame.isCatalogReadOnly()) {
    store.update({ message: failure(READ_ONLY_NOTICE), deleteCandidates: null });
    return;
  }
  store.update({ isDeleting: true, message: null });
  try {
    const result = await invokeCommand("delete_products", {
      request: { ids },
    });
    const deleted = new Set(ids);
    store.update(({ selection }) => ({
      selection: selection.filter((id) => !deleted.has(id)),
      variantList: CLOSED_VARIANT_LIST,
    }));
    await frame.refreshProducts();
    store.update({ message: info(`${result.deleted_count} ürün silindi.`), deleteCandidates: null });
  } catch (error) {
    store.update({ message: failure(error) });
  } finally {
    store.update({ isDeleting: false });
  }
}
