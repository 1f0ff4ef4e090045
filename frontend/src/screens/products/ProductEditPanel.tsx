import type { FormEvent } from "react";
import { DialogFooter } from "../../components/DialogFooter";
import { DialogHeader } from "../../components/DialogHeader";
import { Modal } from "../../components/Modal";
import {
  ChoiceField,
  ImageField,
  NumberField,
  TextAreaField,
  TextField,
} from "../../components/FormFields";
import { SalesFields } from "../../components/SalesFields";
import {
  CARGO_PAYMENT_CHOICES,
  CONDITION_CHOICES,
  STATUS_CHOICES,
} from "../../lib/productChoices";
import { useStoreState } from "../../lib/store";
import { type PoolFrame, type PoolStore, type ProductForm, updateProductEdit } from "./poolState";
import { chooseProductImage, closeProductEdit, submitProductEdit } from "./productEdit";
import type { VariantForm } from "./variantForm";
import "./product-dialogs.css";

interface ProductEditPanelProps {
  store: PoolStore;
  frame: PoolFrame;
}

/** "Ürün Düzenle": the product, its primary image and its first variant's sales data. */
export function ProductEditPanel({ store, frame }: ProductEditPanelProps) {
  const { productEdit: edit } = useStoreState(store);
  const { form, variantForm } = edit;
  if (edit.product === null) return null;

  const product = (field: keyof ProductForm) => ({
    value: form[field],
    onChange: (value: string) =>
      store.update(({ productEdit }) => ({
        productEdit: { ...productEdit, form: { ...productEdit.form, [field]: value } },
      })),
  });
  const variant = (field: keyof VariantForm) => ({
    value: variantForm[field],
    onChange: (value: string) =>
      store.update(({ productEdit }) => ({
        productEdit: {
          ...productEdit,
          variantForm: { ...productEdit.variantForm, [field]: value },
        },
      })),
  });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void submitProductEdit(store, frame);
  };

  return (
    <Modal label="Ürün düzenle" onClose={() => closeProductEdit(store)}>
      <DialogHeader
        titleId="product-edit-title"
        title="Ürün Düzenle"
        subtitle={edit.product.name}
        onClose={() => closeProductEdit(store)}
      />
      <form className="form-panel product-dialog-form" onSubmit={submit}>
        <div className="product-form-grid">
          <TextField label="Ürün adı" required {...product("name")} />
          <TextField label="Marka" {...product("brand")} />
          <TextField label="Kategori" {...product("category_path")} />
          <TextAreaField
            label="Açıklama"
            rows={4}
            className="product-wide-field"
            {...product("description")}
          />
          <TextField label="Tedarikçi ürün kodu" {...product("external_product_code")} />
          <TextField label="Grup kodu" {...product("group_code")} />
          <ChoiceField label="Durum" choices={STATUS_CHOICES} {...product("status")} />
          <TextField label="Seçenek 1" placeholder="Renk" {...product("option_1_name")} />
          <TextField label="Seçenek 2" placeholder="Beden" {...product("option_2_name")} />
          <TextField label="Seçenek 3" placeholder="Materyal" {...product("option_3_name")} />
          <NumberField label="Garanti süresi" placeholder="Ay" {...product("warranty_period_months")} />
          <NumberField label="Kargo süresi" placeholder="Gün" {...product("shipping_time_days")} />
          <TextField label="Kargo firması" {...product("cargo_company")} />
          <ChoiceField
            label="Kargo ödeme tipi"
            choices={CARGO_PAYMENT_CHOICES}
            {...product("cargo_payment_type")}
          />
          <ChoiceField
            label="Pazaryeri ürün durumu"
            choices={CONDITION_CHOICES}
            {...product("product_condition")}
          />
          <TextField label="Menşei ülke" {...product("origin_country")} />
          <TextField label="GTIN / EAN" {...product("gtin")} />
          <h3 className="product-wide-field product-form-subtitle">Satış ve Stok Bilgileri</h3>
          <SalesFields layout="dialog" field={variant} />
          <div className="product-wide-field">
            <ImageField
              label="Ürün görseli"
              value={edit.imageText}
              isUploading={edit.isUploading}
              onChange={(imageText) => updateProductEdit(store, { imageText })}
              onFile={(file) => void chooseProductImage(store, file)}
            />
          </div>
        </div>
        <DialogFooter
          notice={edit.message}
          hint="Ürün ana bilgileri güncellenir."
          isSaving={edit.isSaving}
          saveLabel="Ürünü Kaydet"
          onCancel={() => closeProductEdit(store)}
        />
      </form>
    </Modal>
  );
}
