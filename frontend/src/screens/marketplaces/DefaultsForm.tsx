import type { FormEvent, ReactNode } from "react";
import {
  handleSaveMarketplaceDefaults,
  setFormField,
  setSettingsText,
} from "./accountFormActions";
import { formMarketplace, readSettingsObject, settingsText } from "./accountFormModel";
import { FormNotice } from "./FormNotice";
import type { MarketplacesState } from "./marketplacesState";

type Choices = ReadonlyArray<readonly [string, string]>;

interface Section {
  number: string;
  title: string;
  text: string;
}

const SECTIONS: readonly Section[] = [
  { number: "01", title: "Gönderim ve Vergi", text: "Trendyol gönderiminde eksik gelen temel operasyon değerleri." },
  { number: "02", title: "Fiyat ve Stok", text: "XML güncellemelerinde satış riski oluşturan stok ve fiyat kuralları." },
  { number: "03", title: "Ürün İçeriği", text: "Ürün adı, açıklama ve görsel sıralamasında kullanılacak şablonlar." },
  {
    number: "04",
    title: "Eşleştirme ve Eksik Alan Politikası",
    text: "Barkod, SKU ve zorunlu alanlarda sistemin nasıl davranacağını belirleyin.",
  },
];

const CURRENCIES: Choices = [
  ["TRY", "TRY"],
  ["USD", "USD"],
  ["EUR", "EUR"],
];
const UPDATE_POLICIES: Choices = [
  ["price_and_stock", "Fiyat ve stok"],
  ["stock_only", "Sadece stok"],
  ["price_only", "Sadece fiyat"],
  ["manual", "Manuel onay"],
];
/** The account's policy is kept but no send reads it: the feed source's policy decides. */
export const UPDATE_POLICY_NOTE =
  "Bu seçim hesapta saklanır ancak gönderimlere uygulanmaz; fiyat ve stok gönderimini XML kaynağının fiyat/stok politikası belirler.";
const ROUNDING_RULES: Choices = [
  ["none", "Yuvarlama yok"],
  ["integer", "Tam sayıya yuvarla"],
  ["x.90", "x.90"],
  ["x.99", "x.99"],
];
const MISSING_POLICIES: Choices = [
  ["block", "Gönderimi durdur"],
  ["use_defaults", "Varsayılanları kullan"],
  ["warn", "Uyarı ver"],
];
const MATCHING_PRIORITIES: Choices = [
  ["barcode_then_sku", "Barkod, sonra SKU"],
  ["sku_then_barcode", "SKU, sonra barkod"],
  ["manual_only", "Sadece manuel onay"],
];

/** The account's defaults for product submission, kept in its settings JSON. */
export function DefaultsForm({ state }: { state: MarketplacesState }) {
  const form = state.accountForm;
  const settings = readSettingsObject(form.settingsText);
  const marketplace = formMarketplace(form, state.marketplaces);
  const canSave = marketplace !== null && marketplace.isTrendyol && state.marketplaces.length > 0;

  /** An input whose text the account keeps under its settings key. */
  const text = (key: string, label: string, placeholder: string, number = false, step?: string) => (
    <label>
      {label}
      <input
        type={number ? "number" : "text"}
        min={number ? 0 : undefined}
        step={step}
        placeholder={placeholder}
        value={settingsText(settings, key) ?? ""}
        onChange={(event) => setSettingsText(key, event.target.value)}
      />
    </label>
  );
  /** A choice shown at its default while the key is absent; nothing is written until changed. */
  const choice = (key: string, label: string, choices: Choices, fallback: string, note?: string) => (
    <label>
      {label}
      <select
        value={settingsText(settings, key) ?? fallback}
        onChange={(event) => setSettingsText(key, event.target.value)}
      >
        {choices.map(([value, name]) => (
          <option key={value} value={value}>
            {name}
          </option>
        ))}
      </select>
      {note && <small>{note}</small>}
    </label>
  );
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void handleSaveMarketplaceDefaults();
  };
  const fields: ReactNode[] = [
    <>
      <label>
        Varsayılan kargo şirketi ID
        <input
          value={form.carrierId}
          placeholder="Örn. 10"
          onChange={(event) => setFormField({ carrierId: event.target.value })}
        />
      </label>
      {text("delivery_time", "Teslimat süresi", "Örn. 2")}
      <label>
        Varsayılan desi
        <input
          type="number"
          min={0}
          step="0.01"
          placeholder="1"
          value={form.dimensionalWeight}
          onChange={(event) => setFormField({ dimensionalWeight: event.target.value })}
        />
      </label>
      <label>
        Varsayılan KDV %
        <input
          type="number"
          min={0}
          step="0.01"
          placeholder="20"
          value={form.vatRate}
          onChange={(event) => setFormField({ vatRate: event.target.value })}
        />
      </label>
      {choice("default_currency", "Para birimi", CURRENCIES, "TRY")}
      {text("origin_country", "Menşei ülke", "TR")}
    </>,
    <>
      {text("stock_safety_buffer", "Stok güvenlik payı", "Örn. 2", true)}
      {text("minimum_stock_threshold", "Minimum stok eşiği", "Örn. 1", true)}
      {choice(
        "price_stock_update_policy",
        "Fiyat/stok güncelleme politikası",
        UPDATE_POLICIES,
        "price_and_stock",
        UPDATE_POLICY_NOTE,
      )}
      {choice("price_rounding_rule", "Fiyat yuvarlama", ROUNDING_RULES, "none")}
      {text("minimum_sale_price", "Minimum satış fiyatı", "0,00", true, "0.01")}
      {text("default_profit_margin", "Kâr/komisyon varsayılanı %", "Örn. 20", true, "0.01")}
    </>,
    <>
      {text("product_name_template", "Ürün adı şablonu", "{brand} {name} {color}")}
      {text("image_order_rule", "Görsel sıralama kuralı", "Ana görsel, varyant görseli, ek görseller")}
      <label className="wide-field">
        Açıklama şablonu
        <textarea
          rows={4}
          placeholder="{description}"
          value={settingsText(settings, "description_template") ?? ""}
          onChange={(event) => setSettingsText("description_template", event.target.value)}
        />
      </label>
    </>,
    <>
      {choice("missing_required_policy", "Eksik zorunlu alan politikası", MISSING_POLICIES, "block")}
      {choice(
        "matching_priority",
        "Barkod/SKU eşleştirme önceliği",
        MATCHING_PRIORITIES,
        "barcode_then_sku",
      )}
    </>,
  ];
  return (
    <form className="panel form-panel defaults-form" onSubmit={submit}>
      <div>
        <h2>Trendyol Varsayılanları</h2>
        <p>
          Ürün gönderiminde ürün üzerinde boş gelen alanlar için kullanılacak pazaryeri kurallarını
          belirleyin.
        </p>
      </div>
      {SECTIONS.map((section, index) => (
        <fieldset key={section.number} className="defaults-section">
          <legend>
            <span className="defaults-number">{section.number}</span>
            <span>
              <strong>{section.title}</strong>
              <small>{section.text}</small>
            </span>
          </legend>
          <div className="settings-grid">{fields[index]}</div>
        </fieldset>
      ))}
      <div className="form-footer">
        <span className="form-message">Bu değerler Trendyol hesabının ayar JSON’una kaydedilir.</span>
        <FormNotice form={form} of="defaults" />
        <button type="submit" className="primary-action" disabled={!canSave}>
          Varsayılanları Kaydet
        </button>
      </div>
    </form>
  );
}
