// Frame operations that change what is shown: the fallback for views a profile may not use, and
// the reset after the running profile changes.
import { frameStore } from "../lib/frame/frameState";
import { info } from "../lib/notice";
import { runProfileChangeSet } from "./loaderSets";
import { defaultViewFor, isViewAllowed } from "./navigation";
import { resetPerProfileState } from "./viewRegistry";

export const MAIN_CATALOG_VIEW_MESSAGE =
  "Bu profil ana katalogdan ürün kullanıyor. XML, kategori, marka ve seçenek yönetimi ana katalog profilinde yapılır.";

export const PROFILE_CHANGED_MESSAGE = "Aktif profil değişti. Profil verileri yeniden yüklendi.";

/** A requested view the profile may not use is replaced by its fallback, with the reason. */
export function enforceAllowedView(mainCatalogMode: boolean): void {
  const { requestedView } = frameStore.get();
  if (isViewAllowed(requestedView, mainCatalogMode)) return;
  frameStore.update({
    requestedView: defaultViewFor(mainCatalogMode),
    profileMessage: info(MAIN_CATALOG_VIEW_MESSAGE),
  });
}

/**
 * Reacts to the running profile's database path. The first path seen is the profile the start-up
 * set is reading already: it is only remembered. Every later change resets every view's
 * per-profile state, says so and reloads the profile's lists.
 */
export function applyActiveDatabasePath(
  path: string,
  mainCatalogMode: boolean,
): Promise<void> | undefined {
  const { lastProfileDatabasePath } = frameStore.get();
  if (path === "" || path === lastProfileDatabasePath) return undefined;
  if (lastProfileDatabasePath === "") {
    frameStore.update({ lastProfileDatabasePath: path });
    return undefined;
  }
  resetPerProfileState();
  frameStore.update({
    lastProfileDatabasePath: path,
    publishedImportProgress: null,
    profileMessage: info(PROFILE_CHANGED_MESSAGE),
  });
  return runProfileChangeSet(mainCatalogMode);
}
