// The invoice provider form: editing an account, starting a new one, and saving. Credentials are
// never read back: an edited account's form starts with an empty credentials text, and saving it
// blank keeps what is stored.
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import type {
  InvoiceProviderAccountDto,
  SaveInvoiceProviderAccountRequest,
} from "../../lib/records/invoiceProviders";
import {
  initialProviderForm,
  loadOrdersOverview,
  type ProviderForm,
  ordersStore,
  setOrdersMessage,
} from "./ordersState";

export function updateProviderForm(change: Partial<ProviderForm>): void {
  ordersStore.update(({ providerForm }) => ({ providerForm: { ...providerForm, ...change } }));
}

/** "Yeni Hesap": the form of a new account. */
export function resetProviderForm(): void {
  ordersStore.update({ providerForm: initialProviderForm() });
}

/** "Düzenle": the account in the form, without its credentials. */
export function editProviderAccount(account: InvoiceProviderAccountDto): void {
  ordersStore.update({
    providerForm: {
      editingId: account.id,
      providerCode: account.provider_code,
      name: account.name,
      credentials: "",
      settings: account.settings ?? "{}",
      isActive: account.is_active === 1,
    },
  });
  setOrdersMessage(info(`Düzenleniyor: ${account.name}`));
}

export function providerSaveRequest(form: ProviderForm): SaveInvoiceProviderAccountRequest {
  const keepsCredentials = form.editingId !== null && form.credentials.trim() === "";
  return {
    id: form.editingId,
    provider_code: form.providerCode,
    name: form.name,
    credentials: keepsCredentials ? null : form.credentials,
    settings: form.settings,
    is_active: form.isActive,
  };
}

/** "Kaydet": creates or updates the account and takes the list the back end answers. */
export async function handleSaveProviderAccount(): Promise<void> {
  const { providerForm, isSavingProvider } = ordersStore.get();
  if (isSavingProvider) return;
  setOrdersMessage(null);
  ordersStore.update({ isSavingProvider: true });
  try {
    const providerAccounts = await invokeCommand("save_invoice_provider_account", {
      request: providerSaveRequest(providerForm),
    });
    ordersStore.update({ providerAccounts, providerForm: initialProviderForm() });
    setOrdersMessage(
      info(
        providerForm.editingId !== null
          ? "Fatura sağlayıcı hesabı güncellendi."
          : "Fatura sağlayıcı hesabı kaydedildi.",
      ),
    );
    void loadOrdersOverview();
  } catch (error) {
    setOrdersMessage(failure(error));
  } finally {
    ordersStore.update({ isSavingProvider: false });
  }
}
