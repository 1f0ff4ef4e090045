// The manual entry screen's state and handlers. The state lives in a small store of its own, made
// fresh each time the screen is shown, so the handlers are plain functions a test can drive.
import type { ViewKey } from "../../lib/frame/views";
import { invokeCommand } from "../../lib/ipc";
import { failure, info, type Notice } from "../../lib/notice";
import {
  type ChosenFile,
  IMAGE_UPLOADED_MESSAGE,
  uploadProductImage,
} from "../../lib/productImageUpload";
import type { LocalBrandDto, LocalCategoryDto } from "../../lib/records/catalog";
import { createStore, type Store } from "../../lib/store";
import { turkishLower } from "../../components/autocompleteOptions";
import {
  chooseOptionName,
  emptyManualProductForm,
  type ManualProductForm,
  manualProductRequest,
  type ManualProductTextField,
  removeOptionName,
  replaceImageRow,
  withOptionNames,
  withoutImageRow,
} from "./manualProductForm";

export type PickerKind = "brand" | "category";

export interface ManualProductState {
  form: ManualProductForm;
  message: Notice | null;
  isSaving: boolean;
  /** A brand or category is being added to the local dictionary. */
  isSavingDictionary: boolean;
  uploadingImageIndex: number | null;
  openPicker: PickerKind | null;
  selectedOptionNames: string[];
}

export type ManualProductStore = Store<ManualProductState>;

/** What the frame hands the screen: the dictionary lists and the frame's own handlers. */
export interface ManualProductFrame {
  localBrands: readonly LocalBrandDto[];
  localCategories: readonly LocalCategoryDto[];
  refreshLocalCatalogs: () => Promise<void>;
  refreshProducts: () => Promise<void>;
  handleSelectProduct: (productId: number) => Promise<void> | void;
  setActiveView: (view: ViewKey) => void;
}

export function createManualProductStore(): ManualProductStore {
  return createStore<ManualProductState>({
    form: emptyManualProductForm(),
    message: null,
    isSaving: false,
    isSavingDictionary: false,
    uploadingImageIndex: null,
    openPicker: null,
    selectedOptionNames: [],
  });
}

function updateForm(store: ManualProductStore, change: Partial<ManualProductForm>): void {
  store.update(({ form }) => ({ form: { ...form, ...change } }));
}

export function setField(store: ManualProductStore, field: ManualProductTextField, value: string) {
  updateForm(store, { [field]: value });
}

/** Typing in a picker fills its field and opens its menu. */
export function typeInPicker(store: ManualProductStore, picker: PickerKind, value: string): void {
  updateForm(store, picker === "brand" ? { brand: value } : { category_path: value });
  store.update({ openPicker: picker });
}

export function pickFromMenu(store: ManualProductStore, picker: PickerKind, label: string): void {
  updateForm(store, picker === "brand" ? { brand: label } : { category_path: label });
  store.update({ openPicker: null });
}

function setOptionNames(store: ManualProductStore, chosen: string[]): void {
  store.update(({ form }) => ({
    selectedOptionNames: chosen,
    form: withOptionNames(form, chosen),
  }));
}

export function handleChooseOption(store: ManualProductStore, name: string): void {
  const before = store.get().selectedOptionNames;
  const chosen = chooseOptionName(before, name);
  if (chosen.length > before.length) setOptionNames(store, chosen);
}

export function handleRemoveOption(store: ManualProductStore, name: string): void {
  setOptionNames(store, removeOptionName(store.get().selectedOptionNames, name));
}

export function addImageRow(store: ManualProductStore): void {
  updateForm(store, { image_urls: [...store.get().form.image_urls, ""] });
}

export function setImageRow(store: ManualProductStore, index: number, url: string): void {
  updateForm(store, { image_urls: replaceImageRow(store.get().form.image_urls, index, url) });
}

export function removeImageRow(store: ManualProductStore, index: number): void {
  updateForm(store, { image_urls: withoutImageRow(store.get().form.image_urls, index) });
}

export async function handleAddBrand(
  store: ManualProductStore,
  frame: Pick<ManualProductFrame, "refreshLocalCatalogs">,
): Promise<void> {
  const brand = store.get().form.brand.trim();
  if (brand === "") {
    store.update({ message: failure("Marka adı girilmeli.") });
    return;
  }
  store.update({ message: null, isSavingDictionary: true });
  try {
    const brands = await invokeCommand("save_local_brand", {
      request: { name: brand },
    });
    store.update({ openPicker: null });
    updateForm(store, { brand });
    await frame.refreshLocalCatalogs();
    if (brands.length > 0) store.update({ message: info("Marka eklendi.") });
  } catch (error) {
    store.update({ message: failure(error) });
  } finally {
    store.update({ isSavingDictionary: false });
  }
}

const findCategory = (categories: readonly LocalCategoryDto[], path: string) =>
  categories.find((category) => turkishLower(category.full_path) === turkishLower(path));

/**
 * The category of the path, looked up by the back end's search: the screen's list stops at 500
 * categories, the search always ranks the exact path first.
 */
async function categoryAt(path: string): Promise<LocalCategoryDto | undefined> {
  return findCategory(await invokeCommand("search_local_categories", { query: path }), path);
}

/**
 * Adds the typed category path level by level: levels that exist already are only walked through,
 * each missing one is saved under the level before it. A failure keeps the levels saved so far.
 */
export async function handleAddCategoryPath(
  store: ManualProductStore,
  frame: Pick<ManualProductFrame, "refreshLocalCatalogs">,
): Promise<void> {
  const parts = store
    .get()
    .form.category_path.split(">")
    .map((part) => part.trim())
    .filter((part) => part !== "");
  if (parts.length === 0) {
    store.update({ message: failure("Kategori adı girilmeli.") });
    return;
  }
  store.update({ message: null, isSavingDictionary: true });
  try {
    let parentId: number | null = null;
    let path = "";
    for (const part of parts) {
      path = path === "" ? part : `${path} > ${part}`;
      let level = await categoryAt(path);
      if (!level) {
        await invokeCommand("save_local_category", { request: { parent_id: parentId, name: part } });
        level = await categoryAt(path);
      }
      parentId = level?.id ?? null;
    }
    store.update({ openPicker: null });
    updateForm(store, { category_path: parts.join(" > ") });
    await frame.refreshLocalCatalogs();
    store.update({ message: info("Kategori eklendi.") });
  } catch (error) {
    store.update({ message: failure(error) });
  } finally {
    store.update({ isSavingDictionary: false });
  }
}

export async function handleImageFile(
  store: ManualProductStore,
  index: number,
  file: ChosenFile,
): Promise<void> {
  store.update({ message: null, uploadingImageIndex: index });
  try {
    const url = await uploadProductImage(file);
    setImageRow(store, index, url);
    store.update({ message: info(IMAGE_UPLOADED_MESSAGE) });
  } catch (error) {
    store.update({ message: failure(error) });
  } finally {
    store.update({ uploadingImageIndex: null });
  }
}

/** Saves the product, then opens the pool with it selected; on failure the form stays as it was. */
export async function handleSubmit(
  store: ManualProductStore,
  frame: Omit<ManualProductFrame, "localBrands" | "localCategories">,
): Promise<void> {
  store.update({ message: null, isSaving: true });
  try {
    const request = manualProductRequest(store.get().form);
    const productId = await invokeCommand("create_manual_product", { request });
    await frame.refreshProducts();
    await frame.refreshLocalCatalogs();
    await frame.handleSelectProduct(productId);
    frame.setActiveView("products");
  } catch (error) {
    store.update({ message: failure(error) });
  } finally {
    store.update({ isSaving: false });
  }
}
