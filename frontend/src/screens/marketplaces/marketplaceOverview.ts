// What the marketplaces screen derives from the account list on every change: which account is
// the Trendyol one, whether it is verified, its readiness and missing defaults, and the channels.
import type { MarketplaceAccount } from "../../lib/records/marketplaces";
import { isUsable, needsReentry } from "../../lib/state/marketplaceAccountState";
import { readSettingsObject } from "./accountFormModel";

export const TRENDYOL = "trendyol";

/** The first usable active Trendyol account, else the first usable one, else the first one. */
export function trendyolAccountOf(accounts: readonly MarketplaceAccount[]): MarketplaceAccount | null {
  const trendyol = accounts.filter((account) => account.marketplace_code === TRENDYOL);
  return (
    trendyol.find((account) => isUsable(account) && account.is_active === 1) ??
    trendyol.find(isUsable) ??
    trendyol[0] ??
    null
  );
}

/** The account the counts and the import read with: the first usable active Trendyol account. */
export function importAccountOf(accounts: readonly MarketplaceAccount[]): MarketplaceAccount | null {
  return (
    accounts.find(
      (account) =>
        account.marketplace_code === TRENDYOL && isUsable(account) && account.is_active === 1,
    ) ?? null
  );
}

export function isVerified(
  account: MarketplaceAccount | null,
  verifiedAccountId: number | null,
): boolean {
  return (
    account !== null &&
    isUsable(account) &&
    (account.is_active === 1 || account.id === verifiedAccountId)
  );
}

export const TRENDYOL_READINESS_MAX = 5;

/** Two points for a verified account and one for each of its live catalog, submit and price modes. */
export function readinessPoints(account: MarketplaceAccount | null, verified: boolean): number {
  if (!account || !verified) return 0;
  const settings = readSettingsObject(account.settings);
  const live = ["catalog_mode", "submit_mode", "price_stock_mode"].filter(
    (key) => settings[key] === "live",
  );
  return 2 + live.length;
}

const isTextSet = (value: unknown) => typeof value === "string" && value.trim() !== "";
const isNumberSet = (value: unknown) =>
  (typeof value === "number" && Number.isFinite(value)) || isTextSet(value);

/** The defaults the Trendyol account still lacks, in the order the screen names them. */
export function missingDefaults(account: MarketplaceAccount | null): string[] {
  if (!account) return ["Trendyol bağlantısı"];
  const settings = readSettingsObject(account.settings);
  const checks: ReadonlyArray<[string, boolean]> = [
    ["Satıcı numarası", isTextSet(settings.supplier_id)],
    ["Kargo firması ID", isTextSet(settings.default_cargo_company_id)],
    ["Desi", isNumberSet(settings.default_dimensional_weight)],
    ["KDV", isNumberSet(settings.default_vat_rate)],
  ];
  return checks.filter(([, present]) => !present).map(([label]) => label);
}

/** The distinct marketplaces with usable accounts, all of them or the active ones only. */
export function marketplaceCount(accounts: readonly MarketplaceAccount[], activeOnly: boolean): number {
  const codes = accounts
    .filter((account) => isUsable(account) && (!activeOnly || account.is_active === 1))
    .map((account) => account.marketplace_code);
  return new Set(codes).size;
}

/** The Trendyol card's status word. */
export function trendyolStatus(account: MarketplaceAccount | null, verified: boolean): string {
  if (!account) return "Bağlı değil";
  if (account.is_active === 1 && verified) return "Aktif";
  if (needsReentry(account)) return "API tekrar girilmeli";
  if (isUsable(account)) return "Doğrulanmalı";
  return "API eksik";
}

export interface Channel {
  code: string;
  name: string;
  /** Its mark's colour is the token --kv-channel-{code}. */
  mark: string;
  modules: readonly string[];
  description: string;
}

const LATER = "API bağlantısı sonraki fazda açılacak.";

export const CHANNELS: readonly Channel[] = [
  {
    code: TRENDYOL,
    name: "Trendyol",
    mark: "TY",
    modules: ["Ürün", "Fiyat/Stok", "Katalog", "Batch"],
    description: "İlk faz aktif entegrasyon kanalı.",
  },
  {
    code: "hepsiburada",
    name: "Hepsiburada",
    mark: "HB",
    modules: ["Ürün", "Fiyat/Stok", "Sipariş"],
    description: LATER,
  },
  { code: "n11", name: "N11", mark: "N11", modules: ["Ürün", "Fiyat/Stok"], description: LATER },
  {
    code: "ciceksepeti",
    name: "Çiçeksepeti",
    mark: "ÇS",
    modules: ["Ürün", "Sipariş"],
    description: LATER,
  },
  {
    code: "pazarama",
    name: "Pazarama",
    mark: "PZ",
    modules: ["Ürün", "Fiyat/Stok", "Sipariş"],
    description: LATER,
  },
  { code: "eptt", name: "EPTT", mark: "PTT", modules: ["Ürün", "Sipariş"], description: LATER },
  {
    code: "amazon",
    name: "Amazon",
    mark: "AZ",
    modules: ["Ürün", "Fiyat/Stok", "Sipariş"],
    description: LATER,
  },
];

/** The screen's derived values for one account list and visit. */
export interface MarketplaceOverview {
  trendyolAccount: MarketplaceAccount | null;
  verified: boolean;
  readiness: number;
  missing: string[];
  connected: number;
  active: number;
}

export function marketplaceOverview(
  accounts: readonly MarketplaceAccount[],
  verifiedAccountId: number | null,
): MarketplaceOverview {
  const trendyolAccount = trendyolAccountOf(accounts);
  const verified = isVerified(trendyolAccount, verifiedAccountId);
  return {
    trendyolAccount,
    verified,
    readiness: readinessPoints(trendyolAccount, verified),
    missing: missingDefaults(trendyolAccount),
    connected: marketplaceCount(accounts, false),
    active: marketplaceCount(accounts, true),
  };
}
