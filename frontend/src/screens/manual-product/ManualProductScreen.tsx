import { Boxes, Plus, Save } from "lucide-react";
import { type FormEvent, useState } from "react";
import { ChoiceField, NumberField, TextAreaField, TextField } from "../../components/FormFields";
import { FormMessage } from "../../components/FormMessage";
import { SalesFields } from "../../components/SalesFields";
import { CARGO_PAYMENT_CHOICES, CONDITION_CHOICES } from "../../lib/productChoices";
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
  const field = (name: ManualProductTextField) => ({
    value: form[name],
    onChange: (value: string) => setField(store, name, value),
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
          <TextField label="Ürün adı" required {...field("name")} />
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
          <TextField label="Tedarikçi ürün kodu" {...field("external_product_code")} />
          <SalesFields layout="entry" field={field} />
          <NumberField
            label="Garanti süresi"
            placeholder="Ay"
            {...field("warranty_period_months")}
          />
          <NumberField label="Kargo süresi" placeholder="Gün" {...field("shipping_time_days")} />
          <TextField
            label="Kargo firması"
            placeholder="Örn. Trendyol Express"
            {...field("cargo_company")}
          />
          <ChoiceField
            label="Kargo ödeme tipi"
            choices={CARGO_PAYMENT_CHOICES}
            {...field("cargo_payment_type")}
          />
          <ChoiceField
            label="Ürün durumu"
            choices={CONDITION_CHOICES}
            {...field("product_condition")}
          />
          <TextField label="Menşei ülke" placeholder="TR" {...field("origin_country")} />
          <TextField label="GTIN / EAN" placeholder="Opsiyonel" {...field("gtin")} />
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
                <TextField
                  key={slot.value}
                  label={form[slot.name]}
                  placeholder={`${form[slot.name]} değeri`}
                  required
                  {...field(slot.value)}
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
          <TextAreaField
            label="Açıklama"
            rows={5}
            className="manual-wide"
            {...field("description")}
          />
        </div>
        <div className="form-footer">
          <FormMessage notice={state.message} />
          <button type="submit" className="primary-action" disabled={state.isSaving}>
            <Save size={18} aria-hidden="true" />
            {state.isSaving ? "Kaydediliyor" : "Ürün Ekle"}
          </button>
        </div>
      </form>
    </section>
  );
}
