// The account form's actions: loading an account or the Trendyol preset, the save, the
// verification that saves, tests and activates an account, the defaults save and the typing.
// Loading, the preset and a running or passed verification speak on the screen's message line;
// a failed verification and the defaults save answer beside their own buttons.
import { errorText, InputError } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { failure, info, type Notice } from "../../lib/notice";
import type { MarketplaceAccount } from "../../lib/records/marketplaces";
import { marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import {
  type AccountForm,
  composeAccountSettings,
  formFieldsFromSettings,
  formMarketplace,
  trendyolPresetFields,
  withTextKey,
} from "./accountFormModel";
import {
  marketplacesStore,
  setAccountMessage,
  updateAccountForm,
} from "./marketplacesState";

const form = () => marketplacesStore.get().accountForm;

/** The form's fields for a stored account, as `edit` and a verification load them. */
function accountFields(account: MarketplaceAccount, settingsText: string): Partial<AccountForm> {
  return {
    editingAccountId: account.id,
    marketplaceId: account.marketplace_id,
    name: account.name,
    credentialsText: "",
    settingsText,
    isActive: true,
    ...formFieldsFromSettings(settingsText),
  };
}

/** The form as the stored account holds it: what reopening the screen starts from again. */
export function restoreAccountForm(account: MarketplaceAccount): void {
  updateAccountForm({
    ...accountFields(account, account.settings ?? "{}"),
    isActive: account.is_active === 1,
    formNotice: null,
  });
}

/** Loads a stored account into the form. */
export function handleEditMarketplaceAccount(account: MarketplaceAccount): void {
  restoreAccountForm(account);
  setAccountMessage(info(`Düzenleniyor: ${account.name}`));
}

export function applyTrendyolPreset(): void {
  updateAccountForm(trendyolPresetFields());
  setAccountMessage(info("Trendyol canlı ürün, fiyat/stok ve batch ayar taslağı uygulandı."));
}

/** The account a save's answer holds for the form: by id when editing, else by marketplace. */
function savedAccount(
  accounts: readonly MarketplaceAccount[],
  editingId: number | null,
  marketplaceId: number,
  name: string,
): MarketplaceAccount {
  const highestId = (list: MarketplaceAccount[]) =>
    list.reduce<MarketplaceAccount | null>(
      (best, account) => (best === null || account.id > best.id ? account : best),
      null,
    );
  const ofMarketplace = accounts.filter((account) => account.marketplace_id === marketplaceId);
  const found =
    editingId !== null
      ? accounts.find((account) => account.id === editingId)
      : (highestId(ofMarketplace.filter((account) => account.name === name)) ??
        highestId(ofMarketplace));
  if (!found) throw new InputError("Kaydedilen pazaryeri hesabı bulunamadı.");
  return found;
}

/** Composes the settings and saves the account; answers the saved row, or throws the failure. */
export async function saveMarketplaceAccountForm(
  isActive: boolean = form().isActive,
  name: string = form().name,
): Promise<MarketplaceAccount> {
  const current = form();
  const marketplace = formMarketplace(current, marketplacesStore.get().marketplaces);
  if (!marketplace) throw new InputError("Önce pazaryeri seçin.");
  const settings = composeAccountSettings(current, marketplace.isTrendyol);
  const keepStoredCredentials =
    current.editingAccountId !== null && current.credentialsText.trim() === "";
  const accounts = await invokeCommand("save_marketplace_account", {
    request: {
      id: current.editingAccountId,
      marketplace_id: marketplace.id,
      name,
      credentials: keepStoredCredentials ? null : current.credentialsText,
      settings,
      is_active: isActive,
    },
  });
  marketplaceAccountStore.update({ accounts });
  updateAccountForm({ settingsText: settings });
  return savedAccount(accounts, current.editingAccountId, marketplace.id, name);
}

/**
 * Saves the account inactive, tests it and activates it; answers the verified row, or nothing
 * when a step failed (the account saved by then stays saved and inactive).
 */
export async function verifyMarketplaceAccount(): Promise<MarketplaceAccount | null> {
  updateAccountForm({ formNotice: null });
  setAccountMessage(info("API bilgileri kaydediliyor ve doğrulanıyor."));
  const name = form().name.trim() || form().name;
  updateAccountForm({ name });
  try {
    const saved = await saveMarketplaceAccountForm(false, name);
    updateAccountForm({ testingAccountId: saved.id });
    await invokeCommand("test_marketplace_account", { request: { account_id: saved.id } });
    const accounts = await invokeCommand("save_marketplace_account", {
      request: {
        id: saved.id,
        marketplace_id: saved.marketplace_id,
        name: saved.name,
        credentials: null,
        settings: saved.settings,
        is_active: true,
      },
    });
    marketplaceAccountStore.update({ accounts });
    const verified = accounts.find((account) => account.id === saved.id) ?? saved;
    updateAccountForm(accountFields(verified, verified.settings ?? form().settingsText));
    setAccountMessage(info("API bilgileri doğrulandı. Varsayılan ayarları tamamlayın."));
    return verified;
  } catch (error) {
    setAccountMessage(null);
    updateAccountForm({
      formNotice: {
        form: "connection",
        notice: failure(`${errorText(error)} API bilgilerini kontrol edin.`),
      },
    });
    return null;
  } finally {
    updateAccountForm({ testingAccountId: null });
  }
}

/**
 * A plain save of the defaults, answered beside its button. The form then edits the saved
 * account, so that the next save updates it again instead of making another one.
 */
export async function handleSaveMarketplaceDefaults(): Promise<void> {
  const wasEditing = form().editingAccountId !== null;
  const answer = (notice: Notice) => updateAccountForm({ formNotice: { form: "defaults", notice } });
  try {
    const saved = await saveMarketplaceAccountForm();
    restoreAccountForm(saved);
    answer(info(wasEditing ? "Pazaryeri hesabı güncellendi." : "Pazaryeri hesabı kaydedildi."));
  } catch (error) {
    answer(failure(error));
  }
}

/** The seller number input: a text that is not blank goes into `supplier_id` as typed. */
export function setSellerNumber(text: string): void {
  marketplacesStore.update({ sellerNumberInput: text });
  if (text.trim() !== "") {
    updateAccountForm({ settingsText: withTextKey(form().settingsText, "supplier_id", text) });
  }
}

export function setCredential(key: "api_key" | "api_secret", text: string): void {
  updateAccountForm({ credentialsText: withTextKey(form().credentialsText, key, text) });
}

/** A defaults-tab input that the account keeps as a text in its settings. */
export function setSettingsText(key: string, text: string): void {
  updateAccountForm({ settingsText: withTextKey(form().settingsText, key, text) });
}

export function setFormField(
  change: Partial<Pick<AccountForm, "name" | "carrierId" | "dimensionalWeight" | "vatRate">>,
): void {
  updateAccountForm(change);
}
