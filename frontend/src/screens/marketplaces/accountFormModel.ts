// The marketplace account form as data: its fields, how a stored account and the Trendyol preset
// fill them, and how they compose the account's settings JSON. No command is called here.
import { InputError } from "../../lib/inputError";
import type { Notice } from "../../lib/notice";
import type { MarketplaceDto } from "../../lib/records/catalog";

/** The same origin as the back end's Trendyol gateway constant. */
export const TRENDYOL_GATEWAY_ORIGIN = "https://apigw.trendyol.com";

export const MODE_KEYS = [
  "catalog_mode",
  "submit_mode",
  "price_stock_mode",
  "batch_result_mode",
  "order_mode",
  "invoice_submission_mode",
] as const;
export const METHOD_KEYS = ["submit_method", "price_stock_method", "invoice_submission_method"] as const;
/** The text keys of the settings, in the order a composition writes them. */
export const PATH_KEYS = [
  "base_url",
  "category_path",
  "brand_path",
  "category_array_path",
  "brand_array_path",
  "submit_path",
  "submit_response_id_path",
  "submit_response_message_path",
  "price_stock_path",
  "price_stock_response_message_path",
  "batch_result_path",
  "batch_result_status_path",
  "batch_result_message_path",
  "order_path",
  "order_array_path",
  "order_items_path",
  "invoice_submission_path",
  "invoice_submission_response_message_path",
] as const;

export type ModeKey = (typeof MODE_KEYS)[number];
export type MethodKey = (typeof METHOD_KEYS)[number];
export type PathKey = (typeof PATH_KEYS)[number];
type SettingsObject = Record<string, unknown>;

const AUTH_TYPES = ["none", "basic", "bearer", "api-key-header"];
const METHODS = ["POST", "PUT", "PATCH"];

/** The path fields that start with a text of their own rather than empty. */
const PATH_DEFAULTS: Partial<Record<PathKey, string>> = {
  category_array_path: "categories",
  brand_array_path: "brands",
  order_array_path: "orders",
  order_items_path: "items",
};

/** The fields that a settings text fills. */
export interface AccountFormFields {
  modes: Record<ModeKey, string>;
  authType: string;
  methods: Record<MethodKey, string>;
  paths: Record<PathKey, string>;
  /** The three product defaults, as typed. */
  carrierId: string;
  dimensionalWeight: string;
  vatRate: string;
}

export interface AccountForm extends AccountFormFields {
  editingAccountId: number | null;
  /** None: the first marketplace of the list. */
  marketplaceId: number | null;
  name: string;
  credentialsText: string;
  /** The base object of the settings JSON; never shown as a text field. */
  settingsText: string;
  /** `is_active` of the next plain save. */
  isActive: boolean;
  /** The screen's message line. */
  accountMessage: Notice | null;
  /** The outcome of a form's own button, shown beside that button. */
  formNotice: { form: "connection" | "defaults"; notice: Notice } | null;
  testingAccountId: number | null;
}

const pretty = (value: unknown) => JSON.stringify(value, null, 2);

export const CREDENTIALS_TEMPLATE = pretty({ api_key: "", api_secret: "" });

function keyed<K extends string>(keys: readonly K[], value: (key: K) => string): Record<K, string> {
  return Object.fromEntries(keys.map((key) => [key, value(key)])) as Record<K, string>;
}

export function initialAccountForm(): AccountForm {
  return {
    editingAccountId: null,
    marketplaceId: null,
    name: "",
    credentialsText: CREDENTIALS_TEMPLATE,
    settingsText: pretty({ seller_id: "", supplier_id: "" }),
    modes: keyed(MODE_KEYS, () => "stub"),
    authType: "none",
    methods: keyed(METHOD_KEYS, () => "POST"),
    paths: keyed(PATH_KEYS, (key) => PATH_DEFAULTS[key] ?? ""),
    carrierId: "",
    dimensionalWeight: "",
    vatRate: "",
    isActive: true,
    accountMessage: null,
    formNotice: null,
    testingAccountId: null,
  };
}

/** A JSON object text read tolerantly: blank text, other JSON or no JSON reads as {}. */
export function readSettingsObject(text: string | null | undefined): SettingsObject {
  if (!text || text.trim() === "") return {};
  try {
    const value: unknown = JSON.parse(text);
    return isPlainObject(value) ? value : {};
  } catch {
    return {};
  }
}

function isPlainObject(value: unknown): value is SettingsObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A settings value that is a text, else none. */
export function settingsText(settings: SettingsObject, key: string): string | null {
  const value = settings[key];
  return typeof value === "string" ? value : null;
}

/** A product default as a field shows it: a finite number in decimal, a non-blank text trimmed. */
function defaultNumberText(value: unknown): string {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  if (typeof value === "string" && value.trim() !== "") return value.trim();
  return "";
}

function oneOf(value: unknown, allowed: readonly string[], fallback: string): string {
  return typeof value === "string" && allowed.includes(value) ? value : fallback;
}

/** The form fields that a stored settings text gives; an unreadable text gives the defaults. */
export function formFieldsFromSettings(text: string | null | undefined): AccountFormFields {
  const settings = readSettingsObject(text);
  return {
    modes: keyed(MODE_KEYS, (key) => oneOf(settings[key], ["live", "stub"], "stub")),
    authType: oneOf(settings.auth_type, AUTH_TYPES, "none"),
    methods: keyed(METHOD_KEYS, (key) => oneOf(settings[key], METHODS, "POST")),
    paths: keyed(PATH_KEYS, (key) => settingsText(settings, key) ?? PATH_DEFAULTS[key] ?? ""),
    carrierId: settingsText(settings, "default_cargo_company_id") ?? "",
    dimensionalWeight: defaultNumberText(settings.default_dimensional_weight),
    vatRate: defaultNumberText(settings.default_vat_rate),
  };
}

/** What the Trendyol seller API needs, whatever the form holds. */
export const TRENDYOL_FORCED_SETTINGS = {
  auth_type: "basic",
  base_url: TRENDYOL_GATEWAY_ORIGIN,
  catalog_mode: "live",
  submit_mode: "live",
  price_stock_mode: "live",
  batch_result_mode: "live",
  category_path: "/integration/product/product-categories",
  brand_path: "/integration/product/brands",
  category_array_path: "categories",
  brand_array_path: "brands",
  submit_method: "POST",
  price_stock_method: "POST",
  submit_path: "/integration/product/sellers/{supplierId}/products",
  price_stock_path: "/integration/inventory/sellers/{supplierId}/products/price-and-inventory",
  batch_result_path:
    "/integration/product/sellers/{supplierId}/products/batch-requests/{batchRequestId}",
  batch_result_status_path: "status",
} as const satisfies Record<string, string>;

/** The Trendyol preset's form: the forced values, the order and invoice parts left local. */
export function trendyolPresetFields(): Partial<AccountForm> {
  const forced = TRENDYOL_FORCED_SETTINGS as Record<string, string>;
  const base = formFieldsFromSettings(null);
  return {
    credentialsText: CREDENTIALS_TEMPLATE,
    settingsText: pretty({
      supplier_id: "",
      default_cargo_company_id: "",
      default_dimensional_weight: 1,
      default_vat_rate: 20,
    }),
    carrierId: "",
    dimensionalWeight: "1",
    vatRate: "20",
    modes: keyed(MODE_KEYS, (key) => forced[key] ?? "stub"),
    authType: TRENDYOL_FORCED_SETTINGS.auth_type,
    methods: keyed(METHOD_KEYS, (key) => forced[key] ?? "POST"),
    paths: keyed(PATH_KEYS, (key) => forced[key] ?? base.paths[key]),
  };
}

/** The marketplace a save is for: the form's, else the first of the list. */
export function formMarketplace(
  form: Pick<AccountForm, "marketplaceId">,
  marketplaces: readonly MarketplaceDto[],
): { id: number; isTrendyol: boolean } | null {
  const id = form.marketplaceId ?? marketplaces[0]?.id ?? null;
  if (id === null) return null;
  const marketplace = marketplaces.find((entry) => entry.id === id);
  return { id, isTrendyol: marketplace?.code === "trendyol" };
}

function isBlank(text: string): boolean {
  return text.trim() === "";
}

/** The checks of the form's own values that a save makes before anything is sent. */
function checkLivePaths(form: AccountFormFields, isTrendyol: boolean): void {
  const live = (key: ModeKey) => form.modes[key] === "live";
  if (!isTrendyol && MODE_KEYS.some(live) && isBlank(form.paths.base_url)) {
    throw new InputError(
      "Canlı katalog, ürün gönderimi, fiyat/stok sync, batch sorgu, sipariş çekme veya fatura link gönderimi için base URL zorunlu.",
    );
  }
  const required: ReadonlyArray<[ModeKey, PathKey, string]> = [
    ["submit_mode", "submit_path", "Canlı ürün gönderimi için submit path zorunlu."],
    ["price_stock_mode", "price_stock_path", "Canlı fiyat/stok sync için path zorunlu."],
    ["batch_result_mode", "batch_result_path", "Canlı batch sorgu için path zorunlu."],
    ["order_mode", "order_path", "Canlı sipariş çekme için order path zorunlu."],
    [
      "invoice_submission_mode",
      "invoice_submission_path",
      "Canlı fatura link gönderimi için path zorunlu.",
    ],
  ];
  for (const [mode, path, message] of required) {
    if (live(mode) && isBlank(form.paths[path])) throw new InputError(message);
  }
}

function baseObject(settingsText: string): SettingsObject {
  const trimmed = settingsText.trim();
  if (trimmed === "") return {};
  const value: unknown = JSON.parse(trimmed);
  if (!isPlainObject(value)) throw new InputError("Ayar JSON obje formatında olmalı.");
  return value;
}

const DECIMAL = /^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$/;

/** A product default's number, or none for an empty field. */
function defaultNumber(text: string, label: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const value = DECIMAL.test(trimmed) ? Number(trimmed) : Number.NaN;
  if (!Number.isFinite(value) || value < 0) {
    throw new InputError(`${label} geçerli bir negatif olmayan sayı olmalı.`);
  }
  return value;
}

function putTrimmed(settings: SettingsObject, key: string, value: string): void {
  const trimmed = value.trim();
  if (trimmed === "") delete settings[key];
  else settings[key] = trimmed;
}

/**
 * The settings JSON a save sends, written with two-space indentation: the base object's keys keep
 * their place and new keys follow in the order written. Throws an InputError (or the JSON reader's
 * error) when a check fails.
 */
export function composeAccountSettings(form: AccountForm, isTrendyol: boolean): string {
  checkLivePaths(form, isTrendyol);
  const settings = baseObject(form.settingsText);
  const forced: Partial<Record<string, string>> = isTrendyol ? TRENDYOL_FORCED_SETTINGS : {};
  for (const key of MODE_KEYS) settings[key] = forced[key] ?? form.modes[key];
  settings.auth_type = forced.auth_type ?? form.authType;
  for (const key of METHOD_KEYS) settings[key] = forced[key] ?? form.methods[key];
  for (const key of PATH_KEYS) putTrimmed(settings, key, forced[key] ?? form.paths[key]);
  if (isTrendyol) {
    putTrimmed(settings, "default_cargo_company_id", form.carrierId);
    const defaults: ReadonlyArray<[string, string, string]> = [
      ["default_dimensional_weight", form.dimensionalWeight, "Varsayılan desi"],
      ["default_vat_rate", form.vatRate, "Varsayılan KDV"],
    ];
    for (const [key, text, label] of defaults) {
      const value = defaultNumber(text, label);
      if (value === null) delete settings[key];
      else settings[key] = value;
    }
  } else {
    for (const key of ["default_cargo_company_id", "default_dimensional_weight", "default_vat_rate"]) {
      delete settings[key];
    }
  }
  return pretty(settings);
}

/** The JSON text with one key set to a text value; an unreadable text starts from {}. */
export function withTextKey(text: string, key: string, value: string): string {
  return pretty({ ...readSettingsObject(text), [key]: value });
}
