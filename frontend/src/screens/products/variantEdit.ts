// The variant dialogs: the list of a product's variants, and the form that adds a variant to a
// product or changes one of the list.
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import { IMAGE_UPLOADED_MESSAGE, uploadProductImage } from "../../lib/productImageUpload";
import { trimmedOrNull } from "../../lib/text";
import {
  CLOSED_VARIANT_EDIT,
  CLOSED_VARIANT_LIST,
  type PoolFrame,
  type PoolStore,
  READ_ONLY_NOTICE,
  updateVariantEdit,
  updateVariantList,
} from "./poolState";
import type {
  CreateProductVariantRequest,
  ProductListItemDto,
  ProductVariantDto,
} from "../../lib/records/products";
import {
  DEFAULT_VARIANT_FORM,
  decimalText,
  priceText,
  type VariantForm,
  variantFormFrom,
  variantSalesFields,
} from "./variantForm";

const readVariants = async (productId: number) => {
  const variants = await invokeCommand("list_product_variants", { productId });
  return Array.isArray(variants) ? variants : [];
};

/** What a new variant takes over from the product's first one: sales data, never its codes. */
function formFromFirstVariant(form: VariantForm, first: ProductVariantDto): VariantForm {
  const keep = (value: string, stored: number | string | null, text: string) =>
    stored === null ? value : text;
  return {
    ...form,
    purchase_price: keep(form.purchase_price, first.purchase_price, priceText(first.purchase_price)),
    sale_price: keep(form.sale_price, first.sale_price, priceText(first.sale_price)),
    tax_rate: keep(form.tax_rate, first.tax_rate, decimalText(first.tax_rate)),
    weight: keep(form.weight, first.weight, decimalText(first.weight)),
    desi: keep(form.desi, first.desi, decimalText(first.desi)),
    image_url: keep(form.image_url, first.image_url, first.image_url ?? ""),
    currency: first.currency,
    stock_quantity: decimalText(first.stock_quantity),
  };
}

export async function openVariantAdd(
  store: PoolStore,
  frame: PoolFrame,
  product: ProductListItemDto,
): Promise<void> {
  if (frame.isCatalogReadOnly()) {
    store.update({ message: failure(READ_ONLY_NOTICE) });
    return;
  }
  void frame.selectProduct(product.id);
  store.update({
    variantEdit: {
      ...CLOSED_VARIANT_EDIT,
      product,
      form: {
        ...DEFAULT_VARIANT_FORM,
        currency: product.currency || "TRY",
        sale_price: priceText(product.min_sale_price),
      },
    },
  });
  try {
    const [first] = await readVariants(product.id);
    const { variantEdit } = store.get();
    if (!first || variantEdit.product?.id !== product.id || variantEdit.variantId !== null) return;
    updateVariantEdit(store, { form: formFromFirstVariant(variantEdit.form, first) });
  } catch (error) {
    if (store.get().variantEdit.product?.id === product.id) {
      updateVariantEdit(store, { message: failure(error) });
    }
  }
}

export function openVariantChange(
  store: PoolStore,
  frame: PoolFrame,
  variant: ProductVariantDto,
): void {
  const product = store.get().variantList.product;
  if (product === null) return;
  if (frame.isCatalogReadOnly()) {
    updateVariantList(store, { message: failure(READ_ONLY_NOTICE) });
    return;
  }
  void frame.selectProduct(product.id);
  store.update({
    variantEdit: {
      ...CLOSED_VARIANT_EDIT,
      product,
      variantId: variant.id,
      form: variantFormFrom(variant),
    },
  });
}

export function closeVariantEdit(store: PoolStore): void {
  if (store.get().variantEdit.isSaving) return;
  store.update({ variantEdit: CLOSED_VARIANT_EDIT });
}

export function variantRequest(
  product: ProductListItemDto,
  form: VariantForm,
): CreateProductVariantRequest {
  return {
    product_id: product.id,
    external_variant_code: trimmedOrNull(form.external_variant_code),
    sku: trimmedOrNull(form.sku),
    barcode: trimmedOrNull(form.barcode),
    option_1_name: trimmedOrNull(product.option_1_name ?? ""),
    option_1_value: trimmedOrNull(form.option_1_value),
    option_2_name: trimmedOrNull(product.option_2_name ?? ""),
    option_2_value: trimmedOrNull(form.option_2_value),
    option_3_name: trimmedOrNull(product.option_3_name ?? ""),
    option_3_value: trimmedOrNull(form.option_3_value),
    ...variantSalesFields(form),
  };
}

export async function submitVariant(store: PoolStore, frame: PoolFrame): Promise<void> {
  const { product, variantId, form, isSaving } = store.get().variantEdit;
  if (product === null || isSaving) return;
  if (frame.isCatalogReadOnly()) {
    updateVariantEdit(store, { message: failure(READ_ONLY_NOTICE) });
    return;
  }
  updateVariantEdit(store, { isSaving: true, message: null });
  try {
    const request = variantRequest(product, form);
    if (variantId === null) {
      await invokeCommand("create_product_variant", { request });
    } else {
      await invokeCommand("update_product_variant", { request: { id: variantId, ...request } });
    }
    await frame.refreshProducts();
    await frame.selectProduct(product.id);
    store.update({ variantEdit: CLOSED_VARIANT_EDIT });
    await reloadOpenVariantList(store);
  } catch (error) {
    updateVariantEdit(store, { message: failure(error), isSaving: false });
  }
}

// The variant is saved by now: a failed re-read of the list belongs to the list's own error line,
// not to the closed form, whose second submit would send the variant again.
async function reloadOpenVariantList(store: PoolStore): Promise<void> {
  const listed = store.get().variantList.product;
  if (listed === null) return;
  try {
    const variants = await readVariants(listed.id);
    if (store.get().variantList.product?.id === listed.id) updateVariantList(store, { variants });
  } catch (error) {
    if (store.get().variantList.product?.id === listed.id) {
      updateVariantList(store, { message: failure(error) });
    }
  }
}

export async function chooseVariantImage(store: PoolStore, file: File | undefined): Promise<void> {
  if (!file) return;
  updateVariantEdit(store, { message: null, isUploading: true });
  try {
    const url = await uploadProductImage(file);
    store.update(({ variantEdit }) => ({
      variantEdit: {
        ...variantEdit,
        form: { ...variantEdit.form, image_url: url },
        message: info(IMAGE_UPLOADED_MESSAGE),
      },
    }));
  } catch (error) {
    updateVariantEdit(store, { message: failure(error) });
  } finally {
    updateVariantEdit(store, { isUploading: false });
  }
}

export async function openVariantList(
  store: PoolStore,
  frame: PoolFrame,
  product: ProductListItemDto,
): Promise<void> {
  void frame.selectProduct(product.id);
  store.update({ variantList: { ...CLOSED_VARIANT_LIST, product, isLoading: true } });
  try {
    const variants = await readVariants(product.id);
    if (store.get().variantList.product?.id === product.id) updateVariantList(store, { variants });
  } catch (error) {
    if (store.get().variantList.product?.id === product.id) {
      updateVariantList(store, { message: failure(error) });
    }
  } finally {
    if (store.get().variantList.product?.id === product.id) {
      updateVariantList(store, { isLoading: false });
    }
  }
}

export function closeVariantList(store: PoolStore): void {
  store.update({ variantList: CLOSED_VARIANT_LIST });
}

/** "Renk: Kırmızı", or the value alone when the option has no name; null without a value. */
export function formatOptionPair(name: string | null, value: string | null): string | null {
  if (!value) return null;
  if (!name) return value;
  return `${name}: ${value}`;
}

export function variantOptionsText(variant: ProductVariantDto): string {
  const pairs = [
    formatOptionPair(variant.option_1_name, variant.option_1_value),
    formatOptionPair(variant.option_2_name, variant.option_2_value),
    formatOptionPair(variant.option_3_name, variant.option_3_value),
  ].filter((pair): pair is string => pair !== null);
  return pairs.length === 0 ? "-" : pairs.join(" / ");
}
