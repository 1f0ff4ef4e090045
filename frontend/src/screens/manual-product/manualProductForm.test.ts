import { describe, expect, it } from "vitest";
import {
  chooseOptionName,
  emptyManualProductForm,
  type ManualProductForm,
  manualProductRequest,
  newManualGroupCode,
  removeOptionName,
  withOptionNames,
  withoutImageRow,
} from "./manualProductForm";

const filled = (change: Partial<ManualProductForm> = {}): ManualProductForm => ({
  ...emptyManualProductForm(),
  name: "Keten Gömlek",
  sale_price: "100",
  ...change,
});

describe("the form as it starts", () => {
  it("holds the defaults and a fresh group code in capitals", () => {
    const form = emptyManualProductForm();
    expect(form).toMatchObject({
      currency: "TRY",
      tax_rate: "20",
      stock_quantity: "0",
      product_condition: "Yeni",
      origin_country: "TR",
      image_urls: [""],
      name: "",
      cargo_payment_type: "",
    });
    expect(form.group_code).toMatch(/^MAN-[0-9A-Z]+-[0-9A-Z]{6}$/);
  });

  it("writes the time in base 36", () => {
    expect(newManualGroupCode(1_700_000_000_000).startsWith("MAN-LOYW3V28-")).toBe(true);
  });
});

describe("the request sent on submit", () => {
  it("keeps the key order, trims optional texts and reads Turkish numbers", () => {
    const request = manualProductRequest(
      filled({
        name: "  Keten Gömlek ",
        external_product_code: " KG-1 ",
        group_code: "MAN-X-ABCDEF",
        brand: " Nike ",
        category_path: "Giyim > Kadın",
        description: "   ",
        option_1_name: "Renk",
        option_1_value: " Kırmızı ",
        sku: "SKU-1",
        purchase_price: "1.234,5",
        sale_price: "12,345",
        tax_rate: "10",
        stock_quantity: "1.000",
        weight: "0.5",
        desi: "",
        warranty_period_months: "24",
        shipping_time_days: "",
        cargo_payment_type: "seller_pays",
        image_urls: [" https://a/1.png ", "  ", "https://a/2.png"],
      }),
    );
    expect(Object.keys(request)).toEqual([
      "external_product_code", "group_code", "name", "description", "brand", "category_path",
      "option_1_name", "option_2_name", "option_3_name", "sku", "barcode",
      "option_1_value", "option_2_value", "option_3_value", "purchase_price", "sale_price",
      "currency", "tax_rate", "stock_quantity", "weight", "desi", "warranty_period_months",
      "shipping_time_days", "cargo_company", "cargo_payment_type", "product_condition",
      "origin_country", "gtin", "image_url", "image_urls", "variants",
    ]);
    expect(request).toEqual({
      external_product_code: "KG-1",
      group_code: "MAN-X-ABCDEF",
      name: "  Keten Gömlek ",
      description: null,
      brand: "Nike",
      category_path: "Giyim > Kadın",
      option_1_name: "Renk",
      option_2_name: null,
      option_3_name: null,
      sku: "SKU-1",
      barcode: null,
      option_1_value: "Kırmızı",
      option_2_value: null,
      option_3_value: null,
      purchase_price: 1234.5,
      sale_price: 12.345,
      currency: "TRY",
      tax_rate: 10,
      stock_quantity: 1000,
      weight: 0.5,
      desi: null,
      warranty_period_months: 24,
      shipping_time_days: null,
      cargo_company: null,
      cargo_payment_type: "seller_pays",
      product_condition: "Yeni",
      origin_country: "TR",
      gtin: null,
      image_url: "https://a/1.png",
      image_urls: ["https://a/1.png", "https://a/2.png"],
      variants: null,
    });
  });

  it("sends no main image when the first row is blank, and makes a group code when none is left", () => {
    const request = manualProductRequest(filled({ group_code: " ", image_urls: ["", "https://b"] }));
    expect(request.image_url).toBeNull();
    expect(request.image_urls).toEqual(["https://b"]);
    expect(request.group_code).toMatch(/^MAN-[0-9A-Z]+-[0-9A-Z]{6}$/);
  });

  it.each([
    ["a chosen option without a value", { option_1_name: "Renk", option_1_value: "   " }, "Renk değeri girilmeli."],
    ["the first empty option slot wins", { option_1_name: "Renk", option_1_value: "x", option_2_name: "Beden" }, "Beden değeri girilmeli."],
    ["options before numbers", { option_1_name: "Renk", sale_price: "" }, "Renk değeri girilmeli."],
    ["an empty sale price", { sale_price: "   " }, "Satış fiyatı boş olamaz."],
    ["a negative sale price", { sale_price: "-5" }, "Satış fiyatı geçerli bir negatif olmayan sayı olmalı."],
    ["purchase price before sale price", { purchase_price: "abc", sale_price: "" }, "Sayı geçerli bir negatif olmayan sayı olmalı."],
    ["a fractional stock", { stock_quantity: "2,5" }, "Stok tam sayı olmalı."],
    ["an empty stock", { stock_quantity: "" }, "Stok boş olamaz."],
    ["sale price before stock", { sale_price: "x", stock_quantity: "2,5" }, "Satış fiyatı geçerli bir negatif olmayan sayı olmalı."],
    ["a bad weight", { weight: "-1" }, "Sayı geçerli bir negatif olmayan sayı olmalı."],
    ["a fractional warranty", { warranty_period_months: "1,5" }, "Garanti süresi tam sayı olmalı."],
    ["a negative shipping time", { shipping_time_days: "-2" }, "Kargo süresi geçerli bir negatif olmayan sayı olmalı."],
    ["warranty before shipping time", { warranty_period_months: "x", shipping_time_days: "x" }, "Garanti süresi geçerli bir negatif olmayan sayı olmalı."],
  ])("stops on %s", (_, change, message) => {
    expect(() => manualProductRequest(filled(change))).toThrow(message);
  });
});

describe("option names", () => {
  it("appends up to three distinct names and ignores blanks and repeats", () => {
    let chosen: string[] = [];
    for (const name of ["Renk", " ", "Renk", " Beden ", "Boy", "Desen"]) {
      chosen = chooseOptionName(chosen, name);
    }
    expect(chosen).toEqual(["Renk", "Beden", "Boy"]);
  });

  it("moves the remaining names up and clears every value after a removal", () => {
    const form = {
      ...withOptionNames(emptyManualProductForm(), ["Renk", "Beden"]),
      option_1_value: "Kırmızı",
      option_2_value: "M",
    };
    const after = withOptionNames(form, removeOptionName(["Renk", "Beden"], "Renk"));
    expect(after).toMatchObject({
      option_1_name: "Beden",
      option_2_name: "",
      option_3_name: "",
      option_1_value: "",
      option_2_value: "",
      option_3_value: "",
    });
  });
});

describe("image rows", () => {
  it.each([
    [["a", "b"], 0, ["b"]],
    [["a"], 0, [""]],
    [["a", "b", "c"], 2, ["a", "b"]],
  ])("removing from %j at %i leaves %j", (rows, index, expected) => {
    expect(withoutImageRow(rows, index)).toEqual(expected);
  });
});
