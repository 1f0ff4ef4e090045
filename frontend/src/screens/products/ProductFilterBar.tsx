import { FilterX, Search } from "lucide-react";
import type { ProductFilters } from "../../lib/state/productListState";
import { issueLabel } from "./productRowModel";

const STATUS_CHOICES: ReadonlyArray<[string, string]> = [
  ["", "Tümü"],
  ["active", "Aktif"],
  ["passive", "Pasif"],
];

const MARKETPLACE_CHOICES: ReadonlyArray<[string, string]> = [
  ["", "Tümü"],
  ["not_sent", "Gönderilmemiş"],
  ["published", "Yayında / bağlı"],
  ["managed", "Kalvento yönetiyor"],
  ["unmanaged", "Yönetim dışı"],
  ["price_stock_diff", "Fiyat/Stok farkı var"],
  ["price_stock_pending", "Fiyat-stok bekliyor"],
  ["error", "Hata aldı"],
];

interface ProductFilterBarProps {
  filters: ProductFilters;
  isLoading: boolean;
  onFiltersChange: (patch: Partial<ProductFilters>) => void;
  onApply: () => void;
}

/** The list's five filters; the list reloads once a change of them has rested, "Uygula" at once. */
export function ProductFilterBar({ filters, isLoading, onFiltersChange, onApply }: ProductFilterBarProps) {
  return (
    <form
      className="filter-panel product-filter-bar"
      onSubmit={(event) => {
        event.preventDefault();
        onApply();
      }}
    >
      {(filters.xmlSource || filters.issue) && (
        <div className="product-filter-chips">
          {filters.xmlSource && (
            <div className="filter-chip product-filter-chip">
              <span>XML kaynak filtresi</span>
              <strong>{filters.xmlSource.name}</strong>
              <small>{filters.xmlSource.supplier_name}</small>
              <button
                type="button"
                className="ghost-action"
                onClick={() => onFiltersChange({ xmlSource: null, issue: "" })}
              >
                <FilterX size={15} aria-hidden="true" />
                Tüm ürünleri göster
              </button>
            </div>
          )}
          {filters.issue && (
            <div className="filter-chip product-filter-chip warning">
              <span>Sağlık filtresi</span>
              <strong>{issueLabel(filters.issue)}</strong>
              <small>XML sağlık raporundan gelen problemli kayıtlar</small>
              <button
                type="button"
                className="ghost-action"
                onClick={() => onFiltersChange({ issue: "" })}
              >
                <FilterX size={15} aria-hidden="true" />
                Sorun filtresini kaldır
              </button>
            </div>
          )}
        </div>
      )}
      <div className="product-filter-fields">
        <label className="product-search-field">
          Arama
          <span className="product-search-input">
            <Search size={16} aria-hidden="true" />
            <input
              type="text"
              value={filters.search}
              placeholder="Ürün, marka, kategori, tedarikçi veya kod"
              onChange={(event) => onFiltersChange({ search: event.target.value })}
            />
          </span>
        </label>
        <label>
          Durum
          <select
            value={filters.status}
            onChange={(event) => onFiltersChange({ status: event.target.value })}
          >
            {STATUS_CHOICES.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <label>
          Pazaryeri
          <select
            value={filters.marketplaceStatus}
            onChange={(event) => onFiltersChange({ marketplaceStatus: event.target.value })}
          >
            {MARKETPLACE_CHOICES.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <button type="submit" className="primary-action" disabled={isLoading}>
          Uygula
        </button>
      </div>
    </form>
  );
}
