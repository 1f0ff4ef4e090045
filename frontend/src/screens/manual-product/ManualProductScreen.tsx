import { Boxes, Plus, Save } from "lucide-react";
import { type FormEvent, type InputHTMLAttributes, useState } from "react";
import { formatAmountInput } from "../../lib/numberInput";
import { useStoreState } from "../../lib/store";
import { ImageRows } from "./ImageRows";
import {
  addImageRow,
  createManualProductStore,
  handleAddBrand,
  handleAddCategoryPath,
  handleChooseOption,
  handleImageFile,
  handleRemoveOption,
  handleSubmit,
  type ManualProductFrame,
  type ManualProductStore,
  pickFromMenu,
  removeImageRow,
  setField,
  setImageRow,
  typeInPicker,
} from "./manualProductActions";
import { type ManualProductTextField, OPTION_SLOTS } from "./manualProductForm";
import { OptionPicker } from "./OptionPicker";
import { PickerField } from "./PickerField";
import "./manual-product.css";

interface FieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange"> {
  store: ManualProductStore;
  label: string;
  field: ManualProductTextField;
}

function Field({ store, label, field, ...input }: FieldProps) {
  const value = useStoreState(store).form[field];
  return (
    <label>
      {label}
      <input
        value={value}
        onChange={(event) => setField(store, field, event.target.value)}
        {...input}
      />
    </label>
  );
}

/** A price typed with Turkish separators, rewritten as "1.234,50" when the field is left. */
function AmountField({ store, label, field, ...input }: FieldProps) {
  return (
    <Field
      store={store}
      label={label}
      field={field}
      inputMode="decimal"
      placeholder="0,00"
      onBlur={(event) => setField(store, field, formatAmountInput(event.target.value))}
      {...input}
    />
  );
}

export function ManualProductScreen(frame: ManualProductFrame) {
  // A new store per visit: leaving the screen discards the form and its group code.
  const [store] = useState(createManualProductStore);
  const state = useStoreState(store);
  const { form, openPicker } = state;
  const { localBrands, localCategories } = frame;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void handleSubmit(store, frame);
  };
  const select = (field: ManualProductTextField) => ({
    value: form[field],
    onChange: (event: { target: { value: string } }) => setField(store, field, event.target.value),
  });

  return (
    <section>
      <header className="topbar">
        <div>
          <h1>Ürün Ekle</h1>
          <p>Ürün havuzuna tekil ürün ve ilk satış bilgisini ekleyin.</p>
        </div>
        <div className="topbar-actions">
          <button
            type="button"
            className="primary-action secondary"
            onClick={() => frame.setActiveView("products")}
          >
            <Boxes size={18} aria-hidden="true" />
            Ürün Havuzuna Dön
          </button>
        </div>
      </header>
      <form className="panel form-panel manual-product-panel" onSubmit={submit}>
        <div className="panel-header compact">
          <div>
            <h2>Ürün Bilgileri</h2>
            <p>
              Trendyol gönderimine hazırlanacak minimum ürün, fiyat ve stok bilgilerini girin.
            </p>
          </div>
          <Plus className="status-icon" size={22} aria-hidden="true" />
        </div>
        <div className="manual-product-grid">
          <Field store={store} label="Ürün adı" field="name" required />
          <PickerField
            label="Marka"
            value={form.brand}
            placeholder={
              localBrands.length === 0 ? "Yeni marka girin" : "Marka ara veya yeni marka gir"
            }
            items={localBrands.map((brand) => ({
              id: brand.id,
              label: brand.name,
              detail: `${brand.product_count} ürün`,
            }))}
            isOpen={openPicker === "brand"}
            emptyLabel="Eşleşen marka yok. Yazdığınız değer yeni marka olarak kaydedilir."
            actionSuffix="markasını ekle"
            isActionDisabled={state.isSavingDictionary}
            onType={(value) => typeInPicker(store, "brand", value)}
            onOpen={() => store.update({ openPicker: "brand" })}
            onClose={() => store.update({ openPicker: null })}
            onPick={(label) => pickFromMenu(store, "brand", label)}
            onAction={() => void handleAddBrand(store, frame)}
          />
          <PickerField
            label="Kategori"
            value={form.category_path}
            placeholder={
              localCategories.length === 0
                ? "Ana Kategori > Alt Kategori"
                : "Kategori ara veya yeni kategori gir"
            }
            items={localCategories.map((category) => ({
              id: category.id,
              label: category.full_path,
              detail: `${category.product_count} ürün`,
            }))}
            isOpen={openPicker === "category"}
            emptyLabel={
              "Eşleşen kategori yok. Yazdığınız değer yeni kategori olarak kaydedilir."
            }
            actionSuffix="kategorisini ekle"
            isActionDisabled={state.isSavingDictionary}
            onType={(value) => typeInPicker(store, "category", value)}
            onOpen={() => store.update({ openPicker: "category" })}
            onClose={() => store.update({ openPicker: null })}
            onPick={(label) => pickFromMenu(store, "category", label)}
            onAction={() => void handleAddCategoryPath(store, frame)}
          />
          <Field store={store} label="Tedarikçi ürün kodu" field="external_product_code" />
          <Field
            store={store}
            label="Barkod"
            field="barcode"
            placeholder="Trendyol ürün barkodu"
          />
          <Field store={store} label="SKU" field="sku" placeholder="Stok kodu" />
          <div className="manual-price-field">
            <AmountField store={store} label="Satış fiyatı" field="sale_price" required />
            <label>
              Para birimi
              <select {...select("currency")}>
                <option value="TRY">TL</option>
                <option value="USD">USD</option>
                <option value="EUR">EUR</option>
              </select>
            </label>
          </div>
          <Field store={store} label="Stok" field="stock_quantity" type="number" min={0} required />
          <AmountField store={store} label="Alış fiyatı" field="purchase_price" />
          <Field
            store={store}
            label="KDV %"
            field="tax_rate"
            type="number"
            min={0}
            placeholder="20"
          />
          <Field store={store} label="Desi" field="desi" type="number" min={0} placeholder="0" />
          <Field
            store={store}
            label="Ağırlık"
            field="weight"
            type="number"
            min={0}
            step={0.01}
            placeholder="kg"
          />
          <Field
            store={store}
            label="Garanti süresi"
            field="warranty_period_months"
            type="number"
            min={0}
            placeholder="Ay"
          />
          <Field
            store={store}
            label="Kargo süresi"
            field="shipping_time_days"
            type="number"
            min={0}
            placeholder="Gün"
          />
          <Field
            store={store}
            label="Kargo firması"
            field="cargo_company"
            placeholder="Örn. Trendyol Express"
          />
          <label>
            Kargo ödeme tipi
            <select {...select("cargo_payment_type")}>
              <option value="">Seçilmedi</option>
              <option value="seller_pays">Satıcı öder</option>
              <option value="buyer_pays">Alıcı öder</option>
              <option value="marketplace">Pazaryeri anlaşmalı</option>
            </select>
          </label>
          <label>
            Ürün durumu
            <select {...select("product_condition")}>
              <option value="">Seçilmedi</option>
              <option value="Yeni">Yeni</option>
              <option value="Yenilenmiş">Yenilenmiş</option>
              <option value="İkinci El">İkinci El</option>
            </select>
          </label>
          <Field store={store} label="Menşei ülke" field="origin_country" placeholder="TR" />
          <Field store={store} label="GTIN / EAN" field="gtin" placeholder="Opsiyonel" />
          <div className="manual-wide">
            <OptionPicker
              chosen={state.selectedOptionNames}
              onChoose={(name) => handleChooseOption(store, name)}
              onRemove={(name) => handleRemoveOption(store, name)}
            />
          </div>
          {OPTION_SLOTS.some((slot) => form[slot.name] !== "") && (
            <div className="manual-wide manual-option-values">
              {OPTION_SLOTS.filter((slot) => form[slot.name] !== "").map((slot) => (
                <Field
                  key={slot.value}
                  store={store}
                  label={form[slot.name]}
                  field={slot.value}
                  placeholder={`${form[slot.name]} değeri`}
                  required
                />
              ))}
            </div>
          )}
          <div className="manual-wide">
            <ImageRows
              rows={form.image_urls}
              uploadingIndex={state.uploadingImageIndex}
              onAdd={() => addImageRow(store)}
              onChange={(index, url) => setImageRow(store, index, url)}
              onRemove={(index) => removeImageRow(store, index)}
              onFile={(index, file) => void handleImageFile(store, index, file)}
            />
          </div>
          <label className="manual-wide">
            Açıklama
            <textarea rows={5} {...select("description")} />
          </label>
        </div>
        <div className="form-footer">
          <span className="form-message" role="status">
            {state.message}
          </span>
          <button type="submit" className="primary-action" disabled={state.isSaving}>
            <Save size={18} aria-hidden="true" />
            {state.isSaving ? "Kaydediliyor" : "Ürün Ekle"}
          </button>
        </div>
      </form>
    </section>
  );
}
