// The product edit dialog: opening fills it from the list item and then from the stored primary
// image and first variant; saving sends the product, its primary image and its first variant.
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import { IMAGE_UPLOADED_MESSAGE, uploadProductImage } from "../../lib/productImageUpload";
import { parseOptionalInteger } from "../../lib/numberInput";
import { trimmedOrNull } from "../../lib/text";
import {
  CLOSED_PRODUCT_EDIT,
  type PoolFrame,
  type PoolStore,
  type ProductForm,
  READ_ONLY_NOTICE,
  updateProductEdit,
} from "./poolState";
import type {
  CreateProductVariantRequest,
  ProductListItemDto,
  UpdateProductRequest,
} from "../../lib/records/products";
import {
  DEFAULT_VARIANT_FORM,
  decimalText,
  priceText,
  type VariantForm,
  variantFormFrom,
  variantSalesFields,
} from "./variantForm";

function productFormFrom(product: ProductListItemDto): ProductForm {
  return {
    external_product_code: product.external_product_code ?? "",
    group_code: product.group_code ?? "",
    name: product.name ?? "",
    description: product.description ?? "",
    brand: product.brand ?? "",
    category_path: product.category_path ?? "",
    option_1_name: product.option_1_name ?? "",
    option_2_name: product.option_2_name ?? "",
    option_3_name: product.option_3_name ?? "",
    warranty_period_months: decimalText(product.warranty_period_months),
    shipping_time_days: decimalText(product.shipping_time_days),
    cargo_company: product.cargo_company ?? "",
    cargo_payment_type: product.cargo_payment_type ?? "",
    product_condition: product.product_condition ?? "",
    origin_country: product.origin_country ?? "",
    gtin: product.gtin ?? "",
    status: product.status,
  };
}

export function openProductEdit(
  store: PoolStore,
  frame: PoolFrame,
  product: ProductListItemDto,
): Promise<void> {
  if (frame.isCatalogReadOnly()) {
    store.update({ message: failure(READ_ONLY_NOTICE) });
    return Promise.resolve();
  }
  void frame.selectProduct(product.id);
  updateProductEdit(store, {
    product,
    form: productFormFrom(product),
    message: null,
    imageText: "",
    variantId: null,
    variantForm: {
      ...DEFAULT_VARIANT_FORM,
      currency: product.currency || "TRY",
      sale_price: priceText(product.min_sale_price),
      stock_quantity: String(product.total_stock),
    },
  });
  return fillFromStoredValues(store, product.id);
}

async function fillFromStoredValues(store: PoolStore, productId: number): Promise<void> {
  try {
    const [imageUrl, variants] = await Promise.all([
      invokeCommand("get_primary_product_image", { productId }),
      invokeCommand("list_product_variants", { productId }),
    ]);
    if (store.get().productEdit.product?.id !== productId) return;
    const first = Array.isArray(variants) ? variants[0] : undefined;
    updateProductEdit(store, {
      imageText: imageUrl ?? "",
      ...(first ? { variantId: first.id, variantForm: variantFormFrom(first) } : {}),
    });
  } catch (error) {
    if (store.get().productEdit.product?.id !== productId) return;
    updateProductEdit(store, { message: failure(error) });
  }
}

export function closeProductEdit(store: PoolStore): void {
  const { productEdit } = store.get();
  if (productEdit.isSaving) return;
  store.update({ productEdit: { ...CLOSED_PRODUCT_EDIT, form: productEdit.form } });
}

export function updateProductRequest(productId: number, form: ProductForm): UpdateProductRequest {
  return {
    id: productId,
    external_product_code: trimmedOrNull(form.external_product_code),
    group_code: trimmedOrNull(form.group_code),
    name: form.name,
    description: trimmedOrNull(form.description),
    brand: trimmedOrNull(form.brand),
    category_path: trimmedOrNull(form.category_path),
    option_1_name: trimmedOrNull(form.option_1_name),
    option_2_name: trimmedOrNull(form.option_2_name),
    option_3_name: trimmedOrNull(form.option_3_name),
    warranty_period_months: parseOptionalInteger(form.warranty_period_months, "Garanti süresi"),
    shipping_time_days: parseOptionalInteger(form.shipping_time_days, "Kargo süresi"),
    cargo_company: trimmedOrNull(form.cargo_company),
    cargo_payment_type: trimmedOrNull(form.cargo_payment_type),
    product_condition: trimmedOrNull(form.product_condition),
    origin_country: trimmedOrNull(form.origin_country),
    gtin: trimmedOrNull(form.gtin),
    status: trimmedOrNull(form.status),
  };
}

/** The first variant's request: without a code of its own it takes the product's codes. */
export function firstVariantRequest(
  productId: number,
  form: ProductForm,
  variant: VariantForm,
): CreateProductVariantRequest {
  return {
    product_id: productId,
    external_variant_code:
      trimmedOrNull(variant.external_variant_code) ??
      trimmedOrNull(form.external_product_code) ??
      trimmedOrNull(form.group_code),
    sku: trimmedOrNull(variant.sku),
    barcode: trimmedOrNull(variant.barcode),
    option_1_value: trimmedOrNull(variant.option_1_value),
    option_2_value: trimmedOrNull(variant.option_2_value),
    option_3_value: trimmedOrNull(variant.option_3_value),
    ...variantSalesFields(variant),
  };
}

export async function submitProductEdit(store: PoolStore, frame: PoolFrame): Promise<void> {
  const { product, form, imageText, isSaving } = store.get().productEdit;
  if (product === null || isSaving) return;
  if (frame.isCatalogReadOnly()) {
    updateProductEdit(store, { message: failure(READ_ONLY_NOTICE) });
    return;
  }
  updateProductEdit(store, { isSaving: true, message: null });
  try {
    const request = updateProductRequest(product.id, form);
    await invokeCommand("update_product", { request });
    await invokeCommand("save_primary_product_image", {
      request: { product_id: product.id, image_url: trimmedOrNull(imageText) },
    });
    // The variant fields are read only now, so edits made while the product saved are included.
    const { variantId, variantForm, form: latestForm } = store.get().productEdit;
    const variantRequest = firstVariantRequest(product.id, latestForm, variantForm);
    if (variantId === null) {
      await invokeCommand("create_product_variant", { request: variantRequest });
    } else {
      await invokeCommand("update_product_variant", {
        request: { id: variantId, ...variantRequest },
      });
    }
    await frame.refreshProducts();
    await frame.selectProduct(product.id);
    updateProductEdit(store, { product: null });
  } catch (error) {
    updateProductEdit(store, { message: failure(error) });
  } finally {
    updateProductEdit(store, { isSaving: false });
  }
}

export async function chooseProductImage(store: PoolStore, file: File | undefined): Promise<void> {
  if (!file) return;
  updateProductEdit(store, { message: null, isUploading: true });
  try {
    const url = await uploadProductImage(file);
    updateProductEdit(store, { imageText: url, message: info(IMAGE_UPLOADED_MESSAGE) });
  } catch (error) {
    updateProductEdit(store, { message: failure(error) });
  } finally {
    updateProductEdit(store, { isUploading: false });
  }
}
