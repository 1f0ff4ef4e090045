import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import {
  createManualProductStore,
  handleAddBrand,
  handleAddCategoryPath,
  handleChooseOption,
  handleImageFile,
  handleSubmit,
  type ManualProductStore,
  setField,
} from "./manualProductActions";
import type { LocalCategoryDto } from "../../lib/records/catalog";
import { failure, info } from "../../lib/notice";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
let store: ManualProductStore;
let steps: string[];

const frame = () => ({
  refreshProducts: vi.fn(async () => void steps.push("refreshProducts")),
  refreshLocalCatalogs: vi.fn(async () => void steps.push("refreshLocalCatalogs")),
  handleSelectProduct: vi.fn(async (id: number) => void steps.push(`select ${id}`)),
  setActiveView: vi.fn((view: string) => void steps.push(`view ${view}`)),
});

beforeEach(() => {
  backEnd = fakeBackEnd();
  store = createManualProductStore();
  steps = [];
});

describe("submitting", () => {
  it("creates the product, then reloads, selects it and opens the pool, in that order", async () => {
    backEnd.answer("create_manual_product", 42);
    setField(store, "name", "Gömlek");
    setField(store, "sale_price", "1.234,50");
    await handleSubmit(store, frame());
    expect(backEnd.commands()).toEqual(["create_manual_product"]);
    expect(backEnd.calls[0].args.request).toMatchObject({ name: "Gömlek", sale_price: 1234.5 });
    expect(steps).toEqual(["refreshProducts", "refreshLocalCatalogs", "select 42", "view products"]);
    expect(store.get()).toMatchObject({ isSaving: false, message: null });
  });

  it("stops on a check of the page before calling anything", async () => {
    setField(store, "name", "Gömlek");
    handleChooseOption(store, "Renk");
    setField(store, "sale_price", "10");
    await handleSubmit(store, frame());
    expect(backEnd.calls).toEqual([]);
    expect(store.get()).toMatchObject({ isSaving: false, message: failure("Renk değeri girilmeli.") });
  });

  it("shows the back end's text and keeps the form as it was", async () => {
    backEnd.fail("create_manual_product", "Ürün adı bos olamaz.");
    setField(store, "name", "   ");
    setField(store, "sale_price", "5");
    const before = store.get().form;
    await handleSubmit(store, frame());
    expect(steps).toEqual([]);
    expect(store.get()).toMatchObject({ message: failure("Ürün adı bos olamaz."), isSaving: false, form: before });
  });

  it("holds the saving flag while the command runs", async () => {
    const held = backEnd.hold("create_manual_product");
    setField(store, "sale_price", "5");
    const running = handleSubmit(store, frame());
    expect(store.get().isSaving).toBe(true);
    held.resolve(1);
    await running;
    expect(store.get().isSaving).toBe(false);
  });
});

describe("adding a brand", () => {
  it("saves the trimmed name, reloads the dictionary and reports it", async () => {
    backEnd.answer("save_local_brand", [{ id: 1, name: "Nike", product_count: 0 }]);
    const refresh = frame();
    store.update({ openPicker: "brand", message: info("eski") });
    setField(store, "brand", "  Nike ");
    await handleAddBrand(store, refresh);
    expect(backEnd.calls[0].args).toEqual({ request: { name: "Nike" } });
    expect(refresh.refreshLocalCatalogs).toHaveBeenCalledOnce();
    expect(store.get()).toMatchObject({
      openPicker: null,
      isSavingDictionary: false,
      message: info("Marka eklendi."),
      form: expect.objectContaining({ brand: "Nike" }),
    });
  });

  it.each([
    ["a blank name", "  ", null, "Marka adı girilmeli."],
    ["a refusal", "Nike", "command save_local_brand not found", "command save_local_brand not found"],
  ])("shows the message for %s", async (_, brand, refusal, message) => {
    if (refusal === null) backEnd.answer("save_local_brand", []);
    setField(store, "brand", brand);
    await handleAddBrand(store, frame());
    expect(store.get()).toMatchObject({ message: failure(message), isSavingDictionary: false });
  });
});

describe("adding a category path", () => {
  /**
   * A dictionary held by the fake back end: the search answers the categories whose path holds
   * the query, the exact path first, as the back end ranks them; a save adds a level by its path.
   */
  function dictionary(categories: LocalCategoryDto[]) {
    const lower = (text: string) => text.toLocaleLowerCase("tr");
    backEnd.answer("search_local_categories", (args: Record<string, unknown>) => {
      const query = lower(String(args.query));
      const found = categories.filter((category) => lower(category.full_path).includes(query));
      return found.sort((a, b) => Number(lower(b.full_path) === query) - Number(lower(a.full_path) === query));
    });
    backEnd.answer("save_local_category", (args: Record<string, unknown>) => {
      const { parent_id, name } = args.request as { parent_id: number | null; name: string };
      const parent = categories.find((category) => category.id === parent_id);
      const full_path = parent ? `${parent.full_path} > ${name}` : name;
      categories.push({ id: 1000 + categories.length, parent_id, name, full_path, product_count: 0 });
      // Like the back end, the answer is the first 500 categories by path only.
      return [...categories].sort((a, b) => a.full_path.localeCompare(b.full_path)).slice(0, 500);
    });
    return categories;
  }
  const saves = () =>
    backEnd.calls.filter((call) => call.command === "save_local_category").map((call) => call.args);
  const giyim: LocalCategoryDto = { id: 7, parent_id: null, name: "Giyim", full_path: "Giyim", product_count: 3 };

  it("walks through existing levels and saves only the missing ones under them", async () => {
    dictionary([giyim]);
    setField(store, "category_path", "giyim>Kadın> >Elbise ");
    await handleAddCategoryPath(store, frame());
    expect(saves()).toEqual([
      { request: { parent_id: 7, name: "Kadın" } },
      { request: { parent_id: 1001, name: "Elbise" } },
    ]);
    expect(store.get().form.category_path).toBe("giyim > Kadın > Elbise");
    expect(store.get()).toMatchObject({ message: info("Kategori eklendi."), isSavingDictionary: false });
  });

  it("finds every level beyond the first 500 categories", async () => {
    const many = Array.from({ length: 600 }, (_, k) => {
      const name = `Kategori ${String(k).padStart(3, "0")}`;
      return { id: k + 1, parent_id: null, name, full_path: name, product_count: 0 };
    });
    dictionary(many);
    setField(store, "category_path", "Kategori 599 > Alt > Yaprak");
    await handleAddCategoryPath(store, frame());
    expect(saves()).toEqual([
      { request: { parent_id: 600, name: "Alt" } },
      { request: { parent_id: 1600, name: "Yaprak" } },
    ]);
    expect(store.get().message).toEqual(info("Kategori eklendi."));
  });

  it("reports the path also when every level exists already", async () => {
    dictionary([{ ...giyim, full_path: "giyim" }]);
    setField(store, "category_path", "GİYİM");
    await handleAddCategoryPath(store, frame());
    expect(saves()).toEqual([]);
    expect(store.get().message).toEqual(info("Kategori eklendi."));
  });

  it("stops at the failing level and keeps the typed path", async () => {
    backEnd.answer("search_local_categories", []);
    backEnd.fail("save_local_category", "Üst kategori bulunamadı.");
    setField(store, "category_path", "Ev > Mutfak");
    const refresh = frame();
    await handleAddCategoryPath(store, refresh);
    expect(saves()).toHaveLength(1);
    expect(refresh.refreshLocalCatalogs).not.toHaveBeenCalled();
    expect(store.get()).toMatchObject({
      message: failure("Üst kategori bulunamadı."),
      isSavingDictionary: false,
      form: expect.objectContaining({ category_path: "Ev > Mutfak" }),
    });
  });

  it("asks for a name when only separators are typed", async () => {
    setField(store, "category_path", " > >");
    await handleAddCategoryPath(store, frame());
    expect(store.get().message).toEqual(failure("Kategori adı girilmeli."));
  });
});

describe("uploading an image file", () => {
  it("sends the file's bytes and puts the answered address into its row", async () => {
    backEnd.answer("upload_product_image_to_bunny", { image_url: "https://cdn.test/products/1-a.png" });
    store.update(({ form }) => ({ form: { ...form, image_urls: ["x", "y"] } }));
    const file = new File([new Uint8Array([1, 2, 255])], "a.png", { type: "image/png" });
    const running = handleImageFile(store, 1, file);
    expect(store.get().uploadingImageIndex).toBe(1);
    await running;
    expect(backEnd.calls[0].args).toEqual({
      request: { file_name: "a.png", content_type: "image/png", bytes: [1, 2, 255] },
    });
    expect(store.get()).toMatchObject({
      uploadingImageIndex: null,
      message: info("Görsel Bunny.net üzerine yüklendi."),
      form: expect.objectContaining({ image_urls: ["x", "https://cdn.test/products/1-a.png"] }),
    });
  });

  it("sends no type when the file has none, and shows a refusal", async () => {
    backEnd.fail("upload_product_image_to_bunny", "Görsel dosyası boş olamaz.");
    await handleImageFile(store, 0, new File([], "bos"));
    expect(backEnd.calls[0].args).toEqual({
      request: { file_name: "bos", content_type: null, bytes: [] },
    });
    expect(store.get()).toMatchObject({
      uploadingImageIndex: null,
      message: failure("Görsel dosyası boş olamaz."),
      form: expect.objectContaining({ image_urls: [""] }),
    });
  });
});
