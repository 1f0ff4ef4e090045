import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import {
  type AccountForm,
  composeAccountSettings,
  formFieldsFromSettings,
  initialAccountForm,
  TRENDYOL_GATEWAY_ORIGIN,
  trendyolPresetFields,
} from "./accountFormModel";

const ENDPOINTS = new URL(
  "../../../../src/core/marketplaces/trendyol_endpoints.h",
  import.meta.url,
);

function form(change: Partial<AccountForm> = {}): AccountForm {
  return { ...initialAccountForm(), ...change };
}

function trendyolForm(change: Partial<AccountForm> = {}): AccountForm {
  return { ...initialAccountForm(), ...trendyolPresetFields(), ...change } as AccountForm;
}

const composed = (value: AccountForm, isTrendyol: boolean) =>
  JSON.parse(composeAccountSettings(value, isTrendyol)) as Record<string, unknown>;

describe("the settings a save composes", () => {
  it("writes the gateway origin of the back end", () => {
    const header = readFileSync(ENDPOINTS, "utf8");
    expect(header).toContain(`kTrendyolGatewayOrigin = "${TRENDYOL_GATEWAY_ORIGIN}"`);
  });

  it("forces the Trendyol values over the form's, keeping the base object's keys in place", () => {
    const value = trendyolForm({
      settingsText: JSON.stringify({ supplier_id: "55", extra: "kalır", auth_type: "bearer" }),
      authType: "bearer",
      modes: { ...initialAccountForm().modes, catalog_mode: "stub", order_mode: "live" },
      paths: { ...initialAccountForm().paths, base_url: "https://eski.example", order_path: "/o" },
      carrierId: " 10 ",
    });
    const text = composeAccountSettings(value, true);
    expect(text).toContain('\n  "supplier_id": "55"');
    const settings = JSON.parse(text) as Record<string, unknown>;
    expect(Object.keys(settings)).toEqual([
      "supplier_id",
      "extra",
      "auth_type",
      "catalog_mode",
      "submit_mode",
      "price_stock_mode",
      "batch_result_mode",
      "order_mode",
      "invoice_submission_mode",
      "submit_method",
      "price_stock_method",
      "invoice_submission_method",
      "base_url",
      "category_path",
      "brand_path",
      "category_array_path",
      "brand_array_path",
      "submit_path",
      "price_stock_path",
      "batch_result_path",
      "batch_result_status_path",
      "order_path",
      "order_array_path",
      "order_items_path",
      "default_cargo_company_id",
      "default_dimensional_weight",
      "default_vat_rate",
    ]);
    expect(settings).toMatchObject({
      auth_type: "basic",
      base_url: "https://apigw.trendyol.com",
      catalog_mode: "live",
      order_mode: "live",
      submit_path: "/integration/product/sellers/{supplierId}/products",
      batch_result_status_path: "status",
      default_cargo_company_id: "10",
      default_dimensional_weight: 1,
      default_vat_rate: 20,
    });
  });

  it("refuses what a live mode lacks and a settings text that is no object", () => {
    const cases: Array<[AccountForm, boolean, string]> = [
      [
        form({ modes: { ...initialAccountForm().modes, catalog_mode: "live" } }),
        false,
        "Canlı katalog, ürün gönderimi, fiyat/stok sync, batch sorgu, sipariş çekme veya fatura link gönderimi için base URL zorunlu.",
      ],
      [
        form({
          modes: { ...initialAccountForm().modes, order_mode: "live" },
          paths: { ...initialAccountForm().paths, base_url: "https://shop.example" },
        }),
        false,
        "Canlı sipariş çekme için order path zorunlu.",
      ],
      [
        // The form's own paths are tested, even where Trendyol's are forced afterwards.
        trendyolForm({ paths: { ...initialAccountForm().paths } }),
        true,
        "Canlı ürün gönderimi için submit path zorunlu.",
      ],
      [form({ settingsText: "[1, 2]" }), false, "Ayar JSON obje formatında olmalı."],
      [trendyolForm({ dimensionalWeight: "1,5" }), true, "Varsayılan desi geçerli bir negatif olmayan sayı olmalı."],
      [trendyolForm({ vatRate: "-1" }), true, "Varsayılan KDV geçerli bir negatif olmayan sayı olmalı."],
      [trendyolForm({ vatRate: "0x10" }), true, "Varsayılan KDV geçerli bir negatif olmayan sayı olmalı."],
    ];
    for (const [value, isTrendyol, message] of cases) {
      expect(() => composeAccountSettings(value, isTrendyol), message).toThrow(message);
    }
    expect(() => composeAccountSettings(form({ settingsText: "{ kırık" }), false)).toThrow();
  });

  it("writes the product defaults as numbers, removes empty ones and drops them elsewhere", () => {
    expect(composed(trendyolForm({ dimensionalWeight: "0", vatRate: " 8.5 " }), true)).toMatchObject({
      default_dimensional_weight: 0,
      default_vat_rate: 8.5,
    });
    const emptied = composed(trendyolForm({ vatRate: "", carrierId: "  " }), true);
    expect(emptied).not.toHaveProperty("default_vat_rate");
    expect(emptied).not.toHaveProperty("default_cargo_company_id");

    const other = composed(
      form({
        settingsText: JSON.stringify({ default_vat_rate: 20, default_cargo_company_id: "7" }),
        paths: { ...initialAccountForm().paths, base_url: " https://shop.example/ ", order_path: " " },
      }),
      false,
    );
    expect(other).not.toHaveProperty("default_vat_rate");
    expect(other).not.toHaveProperty("default_cargo_company_id");
    expect(other).not.toHaveProperty("order_path");
    expect(other).toMatchObject({ base_url: "https://shop.example/", auth_type: "none", catalog_mode: "stub" });
  });
});

describe("the form fields a stored settings text gives", () => {
  it("takes only the values the form knows and falls back for the rest", () => {
    const fields = formFieldsFromSettings(
      JSON.stringify({
        submit_method: "delete",
        price_stock_method: "PUT",
        order_mode: "Live",
        catalog_mode: "live",
        auth_type: "api-key-header",
        order_array_path: 5,
        brand_path: "/b",
        default_dimensional_weight: -2,
        default_vat_rate: " 18 ",
        default_cargo_company_id: 10,
      }),
    );
    expect(fields.methods).toEqual({
      submit_method: "POST",
      price_stock_method: "PUT",
      invoice_submission_method: "POST",
    });
    expect(fields.modes.order_mode).toBe("stub");
    expect(fields.modes.catalog_mode).toBe("live");
    expect(fields.authType).toBe("api-key-header");
    expect(fields.paths.order_array_path).toBe("orders");
    expect(fields.paths.brand_path).toBe("/b");
    expect(fields.dimensionalWeight).toBe("-2");
    expect(fields.vatRate).toBe("18");
    expect(fields.carrierId).toBe("");
    expect(formFieldsFromSettings("kırık")).toEqual(formFieldsFromSettings(null));
  });
});
