import { ShieldAlert, ShieldCheck } from "lucide-react";
import type { FormEvent } from "react";
import { isUsable, needsReentry } from "../../lib/state/marketplaceAccountState";
import { setCredential, setFormField, setSellerNumber } from "./accountFormActions";
import { readSettingsObject, settingsText } from "./accountFormModel";
import { FormNotice } from "./FormNotice";
import { handleSubmitConnection } from "./channelActions";
import type { MarketplaceOverview } from "./marketplaceOverview";
import type { MarketplacesState } from "./marketplacesState";

const EXAMPLE_SELLER_NUMBER = "123456";

/** The Trendyol credentials and their verification. */
export function ConnectionForm({
  state,
  overview,
}: {
  state: MarketplacesState;
  overview: MarketplaceOverview;
}) {
  const form = state.accountForm;
  const account = overview.trendyolAccount;
  const editing = form.editingAccountId !== null;
  const usable = account !== null && isUsable(account);
  const credentialsRequired = !editing || !usable || (account !== null && needsReentry(account));
  const credentials = readSettingsObject(form.credentialsText);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void handleSubmitConnection();
  };
  const submitLabel = state.isVerifying
    ? "Doğrulanıyor"
    : overview.verified
      ? "API Bilgilerini Güncelle ve Doğrula"
      : "API Bilgilerini Doğrula ve Devam Et";
  return (
    <form className="panel form-panel connection-form" onSubmit={submit}>
      <div>
        <h2>Bağlantı Bilgileri</h2>
        <p>
          Trendyol API bilgilerini girin ve doğrulayın. Doğrulama tamamlanmadan diğer ayarlar
          açılmaz.
        </p>
      </div>
      {usable && account.is_active === 1 && (
        <div className="saved-credentials-note">
          <ShieldCheck size={18} aria-hidden="true" />
          <div>
            <strong>API bilgileri bu profilde kayıtlı.</strong>
            <span>
              Değiştirmeyecekseniz API anahtarı ve şifre alanlarını boş bırakın; kayıtlı bilgiler
              korunur.
            </span>
          </div>
        </div>
      )}
      {/* A verification saves the account inactive and activates it only once the check passed,
          so while one runs the account is not yet failed. */}
      {usable && account.is_active !== 1 && !state.isVerifying && (
        <div className="saved-credentials-note unverified">
          <ShieldAlert size={18} aria-hidden="true" />
          <div>
            <strong>Kayıtlı API bilgileri doğrulamayı geçemedi.</strong>
            <span>
              Hesap doğrulanana kadar pasif kalır. Doğru API anahtarı ve şifreyi girip tekrar
              doğrulayın.
            </span>
          </div>
        </div>
      )}
      <div className="two-column-form">
        <label>
          Hesap adı
          <input
            name="marketplace_account_name"
            value={form.name}
            placeholder="Örn. Ana Trendyol Mağazası"
            required
            onChange={(event) => setFormField({ name: event.target.value })}
          />
        </label>
        <label>
          Trendyol satıcı numarası
          <input
            inputMode="numeric"
            value={state.sellerNumberInput}
            placeholder={
              editing
                ? "Kayıtlı satıcı numarasını kullanmak için boş bırakın"
                : `Örn. ${EXAMPLE_SELLER_NUMBER}`
            }
            required={!editing}
            onChange={(event) => setSellerNumber(event.target.value)}
          />
        </label>
        <CredentialField
          label="Trendyol API anahtarı"
          value={settingsText(credentials, "api_key") ?? ""}
          placeholder={credentialsRequired ? "API Key" : "Kayıtlı anahtarı kullanmak için boş bırakın"}
          required={credentialsRequired}
          onChange={(text) => setCredential("api_key", text)}
        />
        <CredentialField
          label="Trendyol API şifresi"
          value={settingsText(credentials, "api_secret") ?? ""}
          placeholder={credentialsRequired ? "API Secret" : "Kayıtlı şifreyi kullanmak için boş bırakın"}
          required={credentialsRequired}
          onChange={(text) => setCredential("api_secret", text)}
        />
      </div>
      <div className="form-footer">
        <span className="form-message">
          API bilgileri bu profilde saklanır; endpoint ve yetki ayarları arka planda uygulanır.
        </span>
        <FormNotice form={state.accountForm} of="connection" />
        <button type="submit" className="primary-action" disabled={state.isVerifying}>
          {submitLabel}
        </button>
      </div>
    </form>
  );
}

interface CredentialFieldProps {
  label: string;
  value: string;
  placeholder: string;
  required: boolean;
  onChange: (text: string) => void;
}

/** A secret typed for the credentials: hidden, never filled in by the browser. */
function CredentialField({ label, value, placeholder, required, onChange }: CredentialFieldProps) {
  return (
    <label>
      {label}
      <input
        type="password"
        autoComplete="off"
        value={value}
        placeholder={placeholder}
        required={required}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );
}
