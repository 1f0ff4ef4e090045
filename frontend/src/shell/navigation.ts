import {
  Boxes,
  Database,
  FileDown,
  GitBranch,
  ListChecks,
  type LucideIcon,
  PackageSearch,
  Receipt,
  RefreshCw,
  Settings,
  Store,
  Tags,
} from "lucide-react";
import { isViewKey, type ViewKey } from "../lib/frame/views";

// A profile that reads another profile's catalog may not change catalog data.
const MAIN_CATALOG_HIDDEN: ReadonlySet<string> = new Set<ViewKey>([
  "xml-sources",
  "xml-price-stock",
  "manual-product",
  "local-brands",
  "local-categories",
  "local-options",
  "catalog",
]);

export interface NavEntry {
  /** null: an entry that is always shown and never enabled. */
  key: ViewKey | null;
  label: string;
  icon: LucideIcon;
}

export const NAV_ENTRIES: readonly NavEntry[] = [
  { key: "dashboard", label: "Dashboard", icon: Database },
  { key: "xml-sources", label: "XML Kaynakları", icon: GitBranch },
  { key: "xml-price-stock", label: "Fiyat/Stok Raporu", icon: RefreshCw },
  { key: "products", label: "Ürün Havuzu", icon: Boxes },
  { key: "marketplace-publications", label: "Yayın Yönetimi", icon: PackageSearch },
  { key: "local-brands", label: "Markalar", icon: Store },
  { key: "local-categories", label: "Kategoriler", icon: Tags },
  { key: "local-options", label: "Seçenekler", icon: ListChecks },
  { key: "catalog", label: "Katalog Eşleştirme", icon: Tags },
  { key: "marketplaces", label: "Pazaryerleri", icon: Store },
  { key: "exports", label: "Dışa Aktarım", icon: FileDown },
  { key: "orders-invoices", label: "Siparişler", icon: Receipt },
  { key: null, label: "Joblar", icon: ListChecks },
  { key: "settings", label: "Ayarlar", icon: Settings },
];

export function isViewAllowed(key: string, mainCatalogMode: boolean): boolean {
  return isViewKey(key) && !(mainCatalogMode && MAIN_CATALOG_HIDDEN.has(key));
}

export function defaultViewFor(mainCatalogMode: boolean): ViewKey {
  return mainCatalogMode ? "products" : "dashboard";
}

/** The entries the sidebar shows: every allowed view, and the entries without a view. */
export function visibleNavEntries(mainCatalogMode: boolean): NavEntry[] {
  return NAV_ENTRIES.filter(
    (entry) => entry.key === null || isViewAllowed(entry.key, mainCatalogMode),
  );
}
