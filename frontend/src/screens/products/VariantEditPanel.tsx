import type { FormEvent } from "react";
import { DialogFooter } from "../../components/DialogFooter";
import { DialogHeader } from "../../components/DialogHeader";
import { Modal } from "../../components/Modal";
import { ChoiceField, ImageField, TextField } from "../../components/FormFields";
import { SalesFields } from "../../components/SalesFields";
import { STATUS_CHOICES } from "../../lib/productChoices";
import { useStoreState } from "../../lib/store";
import type { PoolFrame, PoolStore } from "./poolState";
import { chooseVariantImage, closeVariantEdit, submitVariant } from "./variantEdit";
import type { VariantForm } from "./variantForm";
import "./product-dialogs.css";

const OPTION_VALUE_FIELDS = ["option_1_value", "option_2_value", "option_3_value"] as const;

interface VariantEditPanelProps {
  store: PoolStore;
  frame: PoolFrame;
}

/** "Varyant Ekle" / "Varyant Düzenle": one variant's codes, option values and sales data. */
export function VariantEditPanel({ store, frame }: VariantEditPanelProps) {
  const { variantEdit: edit } = useStoreState(store);
  const { product, form } = edit;
  if (product === null) return null;
  const adding = edit.variantId === null;

  const field = (name: keyof VariantForm) => ({
    value: form[name],
    onChange: (value: string) =>
      store.update(({ variantEdit }) => ({
        variantEdit: { ...variantEdit, form: { ...variantEdit.form, [name]: value } },
      })),
  });
  // The option fields follow the product's option names; an unnamed option has no field.
  const optionNames = [product.option_1_name, product.option_2_name, product.option_3_name];
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void submitVariant(store, frame);
  };

  return (
    <Modal labelledBy="variant-edit-title" onClose={() => closeVariantEdit(store)}>
      <DialogHeader
        titleId="variant-edit-title"
        title={adding ? "Varyant Ekle" : "Varyant Düzenle"}
        subtitle={product.name}
        onClose={() => closeVariantEdit(store)}
      />
      <form className="form-panel product-dialog-form" onSubmit={submit}>
        <div className="product-form-grid">
          <TextField
            label="Varyant kodu"
            placeholder="Tedarikçi varyant kodu"
            {...field("external_variant_code")}
          />
          <SalesFields layout="dialog" field={field}>
            {optionNames.map((name, i) =>
              name ? (
                <TextField
                  key={OPTION_VALUE_FIELDS[i]}
                  label={name}
                  placeholder={`${name} değeri`}
                  {...field(OPTION_VALUE_FIELDS[i])}
                />
              ) : null,
            )}
          </SalesFields>
          <ChoiceField label="Durum" choices={STATUS_CHOICES} {...field("status")} />
          <div className="product-wide-field">
            <ImageField
              label="Varyant görseli"
              isUploading={edit.isUploading}
              {...field("image_url")}
              onFile={(file) => void chooseVariantImage(store, file)}
            />
          </div>
        </div>
        <DialogFooter
          notice={edit.message}
          hint="XML import ile aynı varyant alanlarına kaydedilir."
          isSaving={edit.isSaving}
          saveLabel={adding ? "Varyantı Kaydet" : "Değişiklikleri Kaydet"}
          onCancel={() => closeVariantEdit(store)}
        />
      </form>
    </Modal>
  );
}
