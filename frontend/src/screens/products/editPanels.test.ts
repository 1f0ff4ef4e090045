import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { fakeFrame, listItem, variant } from "../../../test/productFixtures";
import { createPoolStore, type PoolStore, READ_ONLY_NOTICE, updateProductEdit } from "./poolState";
import { chooseProductImage, closeProductEdit, openProductEdit, submitProductEdit } from "./productEdit";
import {
  closeVariantEdit,
  openVariantAdd,
  openVariantChange,
  openVariantList,
  submitVariant,
  variantOptionsText,
} from "./variantEdit";
import { failure, info } from "../../lib/notice";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
let store: PoolStore;

beforeEach(() => {
  backEnd = fakeBackEnd();
  store = createPoolStore();
});

const product = listItem(5, {
  name: "Keten Gömlek",
  external_product_code: null,
  group_code: "GRP-5",
  brand: "Marka",
  warranty_period_months: 24,
  min_sale_price: 1234.5,
  max_sale_price: 1500,
  total_stock: 0,
  currency: null,
  option_1_name: "Renk",
  option_2_name: null,
  option_3_name: "Beden",
});

describe("the product edit dialog", () => {
  it("opens from the list item and then takes the stored image and first variant", async () => {
    const { frame, asked } = fakeFrame([product]);
    backEnd.answer("get_primary_product_image", "https://cdn/a.jpg");
    backEnd.answer("list_product_variants", [
      variant(8, { sku: "SKU-8", sale_price: 1.234, purchase_price: null, stock_quantity: 7, desi: 0.5 }),
      variant(9),
    ]);
    const opening = openProductEdit(store, frame, product);
    expect(store.get().productEdit).toMatchObject({
      product,
      variantId: null,
      imageText: "",
      form: { name: "Keten Gömlek", group_code: "GRP-5", warranty_period_months: "24", status: "active" },
      variantForm: { currency: "TRY", sale_price: "1.234,50", stock_quantity: "0", tax_rate: "20" },
    });
    await opening;
    expect(asked).toEqual(["selectProduct 5"]);
    expect(backEnd.calls).toEqual([
      { command: "get_primary_product_image", args: { productId: 5 } },
      { command: "list_product_variants", args: { productId: 5 } },
    ]);
    expect(store.get().productEdit).toMatchObject({
      imageText: "https://cdn/a.jpg",
      variantId: 8,
      variantForm: { sku: "SKU-8", sale_price: "1,23", purchase_price: "", stock_quantity: "7", desi: "0.5" },
    });
  });

  it("keeps the list item's values and shows the error when a read fails", async () => {
    const { frame } = fakeFrame([product]);
    backEnd.answer("list_product_variants", []);
    await openProductEdit(store, frame, product);
    expect(store.get().productEdit).toMatchObject({
      message: failure("command get_primary_product_image not found"),
      variantId: null,
      variantForm: { sale_price: "1.234,50" },
    });
  });

  it("does not open in a read-only profile", async () => {
    const { frame } = fakeFrame([product], true);
    await openProductEdit(store, frame, product);
    expect(store.get()).toMatchObject({ message: failure(READ_ONLY_NOTICE), productEdit: { product: null } });
  });

  it("saves the product, its image and a new first variant named by the group code", async () => {
    const { frame, asked } = fakeFrame([product]);
    backEnd.answer("list_product_variants", []);
    backEnd.answer("get_primary_product_image", null);
    await openProductEdit(store, frame, product);
    store.update(({ productEdit }) => ({
      productEdit: {
        ...productEdit,
        imageText: "   ",
        form: { ...productEdit.form, description: "  ", shipping_time_days: "3" },
        variantForm: { ...productEdit.variantForm, sku: " S-1 ", weight: "1,5", tax_rate: "" },
      },
    }));
    for (const command of ["update_product", "save_primary_product_image"]) backEnd.answer(command, null);
    backEnd.answer("create_product_variant", variant(10));
    asked.length = 0;
    await submitProductEdit(store, frame);
    const sent = backEnd.calls.slice(2).map(({ command, args }) => [command, args]);
    expect(sent).toEqual([
      [
        "update_product",
        {
          request: {
            id: 5,
            external_product_code: null,
            group_code: "GRP-5",
            name: "Keten Gömlek",
            description: null,
            brand: "Marka",
            category_path: null,
            option_1_name: "Renk",
            option_2_name: null,
            option_3_name: "Beden",
            warranty_period_months: 24,
            shipping_time_days: 3,
            cargo_company: null,
            cargo_payment_type: null,
            product_condition: null,
            origin_country: null,
            gtin: null,
            status: "active",
          },
        },
      ],
      ["save_primary_product_image", { request: { product_id: 5, image_url: null } }],
      [
        "create_product_variant",
        {
          request: {
            product_id: 5,
            external_variant_code: "GRP-5",
            sku: "S-1",
            barcode: null,
            option_1_value: null,
            option_2_value: null,
            option_3_value: null,
            purchase_price: null,
            sale_price: 1234.5,
            currency: "TRY",
            tax_rate: null,
            stock_quantity: 0,
            weight: 1.5,
            desi: null,
            status: "active",
            image_url: null,
          },
        },
      ],
    ]);
    expect(asked).toEqual(["refreshProducts", "selectProduct 5"]);
    expect(store.get().productEdit).toMatchObject({ product: null, isSaving: false });
  });

  it("updates a loaded first variant under its own id", async () => {
    const { frame } = fakeFrame([product]);
    backEnd.answer("get_primary_product_image", null);
    backEnd.answer("list_product_variants", [variant(8, { external_variant_code: "V-8", sale_price: 5 })]);
    await openProductEdit(store, frame, product);
    for (const command of ["update_product", "save_primary_product_image"]) backEnd.answer(command, null);
    backEnd.answer("update_product_variant", variant(8));
    await submitProductEdit(store, frame);
    const last = backEnd.calls.at(-1)!;
    expect(last.command).toBe("update_product_variant");
    expect(last.args.request).toMatchObject({ id: 8, product_id: 5, external_variant_code: "V-8", sale_price: 5 });
  });

  it.each([
    ["a warranty with a fraction", { form: { warranty_period_months: "1,5" } }, "Garanti süresi tam sayı olmalı.", []],
    [
      "a sale price of blanks",
      { variantForm: { sale_price: "   " } },
      "Satış fiyatı boş olamaz.",
      ["update_product", "save_primary_product_image"],
    ],
    ["a stock with a fraction", { variantForm: { stock_quantity: "2,5" } }, "Stok tam sayı olmalı.", ["update_product", "save_primary_product_image"]],
  ])("stops at %s with its message, the dialog staying open", async (_case, change, message, commands) => {
    const { frame, asked } = fakeFrame([product]);
    backEnd.answer("get_primary_product_image", null);
    backEnd.answer("list_product_variants", []);
    await openProductEdit(store, frame, product);
    const { productEdit } = store.get();
    updateProductEdit(store, {
      form: { ...productEdit.form, ...("form" in change ? change.form : {}) },
      variantForm: { ...productEdit.variantForm, ...("variantForm" in change ? change.variantForm : {}) },
    });
    for (const command of ["update_product", "save_primary_product_image"]) backEnd.answer(command, null);
    asked.length = 0;
    await submitProductEdit(store, frame);
    expect(backEnd.commands().slice(2)).toEqual(commands);
    expect(store.get().productEdit).toMatchObject({ product, message: failure(message), isSaving: false });
    expect(asked).toEqual([]);
  });

  it("fills the image field from an uploaded file, or shows why it could not", async () => {
    const file = new File([new Uint8Array([1, 2])], "gomlek.png", { type: "image/png" });
    updateProductEdit(store, { product, imageText: "eski" });
    await chooseProductImage(store, file);
    expect(store.get().productEdit).toMatchObject({
      imageText: "eski",
      isUploading: false,
      message: failure("command upload_product_image_to_bunny not found"),
    });
    backEnd.answer("upload_product_image_to_bunny", { image_url: "https://cdn/gomlek.png" });
    await chooseProductImage(store, file);
    expect(backEnd.calls.at(-1)!.args).toEqual({
      request: { file_name: "gomlek.png", content_type: "image/png", bytes: [1, 2] },
    });
    expect(store.get().productEdit).toMatchObject({
      imageText: "https://cdn/gomlek.png",
      isUploading: false,
      message: info("Görsel Bunny.net üzerine yüklendi."),
    });
  });

  it("closes keeping the typed texts for the next opening, but not while saving", () => {
    updateProductEdit(store, { product, isSaving: true, form: { ...store.get().productEdit.form, name: "X" } });
    closeProductEdit(store);
    expect(store.get().productEdit.product).toBe(product);
    updateProductEdit(store, { isSaving: false, imageText: "u" });
    closeProductEdit(store);
    expect(store.get().productEdit).toMatchObject({ product: null, imageText: "", form: { name: "X" } });
  });
});

describe("the variant dialogs", () => {
  it("start a new variant from the first one's sales data, never its codes", async () => {
    const { frame, asked } = fakeFrame([product]);
    backEnd.answer("list_product_variants", [
      variant(8, { sku: "S", stock_quantity: 7, image_url: "https://cdn/v.jpg", sale_price: null, weight: 2, currency: "EUR" }),
    ]);
    await openVariantAdd(store, frame, product);
    expect(asked).toEqual(["selectProduct 5"]);
    expect(store.get().variantEdit).toMatchObject({
      product,
      variantId: null,
      form: {
        sku: "",
        option_1_name: "Renk",
        stock_quantity: "7",
        image_url: "https://cdn/v.jpg",
        sale_price: "1.234,50",
        weight: "2",
        currency: "EUR",
        tax_rate: "20",
      },
    });
  });

  it("send the product's option names with the values and reload the open list", async () => {
    const { frame, asked } = fakeFrame([product]);
    backEnd.answer("list_product_variants", [variant(8, { option_1_name: "Renk", option_1_value: "Kırmızı", sale_price: 12.5, stock_quantity: 3 })]);
    await openVariantList(store, frame, product);
    openVariantChange(store, frame, store.get().variantList.variants[0]);
    expect(store.get().variantEdit).toMatchObject({ variantId: 8, form: { option_1_value: "Kırmızı", sale_price: "12,50" } });
    backEnd.answer("update_product_variant", variant(8));
    backEnd.answer("list_product_variants", [variant(8), variant(9)]);
    asked.length = 0;
    await submitVariant(store, frame);
    const update = backEnd.calls.find((call) => call.command === "update_product_variant")!;
    expect(update.args.request).toEqual({
      id: 8,
      product_id: 5,
      external_variant_code: null,
      sku: null,
      barcode: null,
      option_1_name: "Renk",
      option_1_value: "Kırmızı",
      option_2_name: null,
      option_2_value: null,
      option_3_name: "Beden",
      option_3_value: null,
      purchase_price: null,
      sale_price: 12.5,
      currency: "TRY",
      tax_rate: 20,
      stock_quantity: 3,
      weight: null,
      desi: null,
      status: "active",
      image_url: null,
    });
    expect(asked).toEqual(["refreshProducts", "selectProduct 5"]);
    expect(store.get().variantEdit.product).toBeNull();
    expect(store.get().variantList.variants.map((v) => v.id)).toEqual([8, 9]);
  });

  it("keep the form open with the command's text when the save is refused", async () => {
    const { frame } = fakeFrame([product]);
    backEnd.answer("list_product_variants", []);
    await openVariantAdd(store, frame, product);
    backEnd.fail("create_product_variant", "SKU bu ürün altında zaten kullanılıyor.");
    await submitVariant(store, frame);
    expect(store.get().variantEdit).toMatchObject({
      product,
      isSaving: false,
      message: failure("SKU bu ürün altında zaten kullanılıyor."),
    });
    closeVariantEdit(store);
    expect(store.get().variantEdit.product).toBeNull();
  });

  it("in a read-only profile list the variants but refuse to change them", async () => {
    const { frame } = fakeFrame([product], true);
    backEnd.answer("list_product_variants", [variant(8)]);
    await openVariantList(store, frame, product);
    openVariantChange(store, frame, variant(8));
    await openVariantAdd(store, frame, product);
    expect(store.get()).toMatchObject({
      message: failure(READ_ONLY_NOTICE),
      variantList: { product, message: failure(READ_ONLY_NOTICE), isLoading: false },
      variantEdit: { product: null },
    });
  });

  it.each([
    [{ option_1_name: "Renk", option_1_value: "Kırmızı", option_2_value: "M" }, "Renk: Kırmızı / M"],
    [{ option_1_name: "Renk", option_3_name: "Beden", option_3_value: "L" }, "Beden: L"],
    [{}, "-"],
  ])("show the options %j as %s", (options, text) => {
    expect(variantOptionsText(variant(1, options))).toBe(text);
  });
});
