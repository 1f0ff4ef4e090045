import { Plus, RefreshCw, Save } from "lucide-react";
import type { FormEvent } from "react";
import type { InvoiceProviderAccountDto } from "../../lib/records/invoiceProviders";
import { loadInvoiceProviderAccounts, type ProviderForm } from "./ordersState";
import {
  editProviderAccount,
  handleSaveProviderAccount,
  resetProviderForm,
  updateProviderForm,
} from "./providerActions";

/** The stored invoice provider accounts; credentials show only as stored or not. */
export function ProviderTable({ accounts }: { accounts: InvoiceProviderAccountDto[] }) {
  return (
    <section className="panel table-panel">
      <div className="panel-header compact">
        <h2>Kayıtlı Sağlayıcılar</h2>
        <button
          type="button"
          className="small-action neutral"
          onClick={() => void loadInvoiceProviderAccounts()}
        >
          <RefreshCw size={15} aria-hidden="true" />
          Yenile
        </button>
      </div>
      <div className="data-table account-table">
        <div className="table-header account-table-row">
          <span>Hesap</span>
          <span>Sağlayıcı</span>
          <span>Credential</span>
          <span>Durum</span>
          <span>Aksiyon</span>
        </div>
        {accounts.length === 0 ? (
          <div className="empty-row">Henüz fatura sağlayıcı hesabı yok.</div>
        ) : (
          accounts.map((account) => (
            <div key={account.id} className="table-row account-table-row">
              <span className="invoice-cell-main">
                <strong>{account.name}</strong>
                <small>{account.settings || "-"}</small>
              </span>
              <span>{account.provider_code}</span>
              <span>{account.credentials_encrypted ? "Keychain" : "-"}</span>
              <span>{account.is_active === 1 ? "active" : "passive"}</span>
              <span>
                <button
                  type="button"
                  className="small-action neutral"
                  onClick={() => editProviderAccount(account)}
                >
                  Düzenle
                </button>
              </span>
            </div>
          ))
        )}
      </div>
    </section>
  );
}

/** The form of a new or edited provider account. */
export function ProviderFormPanel({ form, isSaving }: { form: ProviderForm; isSaving: boolean }) {
  const isEditing = form.editingId !== null;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void handleSaveProviderAccount();
  };
  return (
    <form className="panel form-panel invoice-provider-panel" onSubmit={submit}>
      <div className="panel-header compact">
        <h2>{isEditing ? "Fatura Sağlayıcı Düzenle" : "Fatura Sağlayıcı Ayarı"}</h2>
        <button type="button" className="small-action neutral" onClick={resetProviderForm}>
          <Plus size={15} aria-hidden="true" />
          Yeni Hesap
        </button>
      </div>
      <p>Bu bölüm fatura entegrasyonu aktif edildiğinde kullanılacak hesap bilgisini saklar.</p>
      <label>
        <span>
          Sağlayıcı kodu <small>mock_provider / efinans / logo</small>
        </span>
        <input
          required
          value={form.providerCode}
          onChange={(event) => updateProviderForm({ providerCode: event.target.value })}
        />
      </label>
      <label>
        Hesap adı
        <input
          required
          placeholder="Örn. Ana e-Fatura Hesabı"
          value={form.name}
          onChange={(event) => updateProviderForm({ name: event.target.value })}
        />
      </label>
      <label>
        <span>
          Credential JSON{" "}
          {isEditing && <small>Boş bırakırsanız mevcut credential korunur.</small>}
        </span>
        <textarea
          rows={4}
          value={form.credentials}
          onChange={(event) => updateProviderForm({ credentials: event.target.value })}
        />
      </label>
      <label>
        Ayar JSON
        <textarea
          rows={4}
          value={form.settings}
          onChange={(event) => updateProviderForm({ settings: event.target.value })}
        />
      </label>
      <label className="invoice-provider-active">
        <input
          type="checkbox"
          checked={form.isActive}
          onChange={(event) => updateProviderForm({ isActive: event.target.checked })}
        />
        Aktif sağlayıcı
      </label>
      <button type="submit" className="primary-action" disabled={isSaving}>
        <Save size={18} aria-hidden="true" />
        Kaydet
      </button>
    </form>
  );
}
