import { Check, Search } from "lucide-react";
import { useState } from "react";
import type { XmlCatalogMatchItem } from "../../../lib/records/feedCatalog";
import { LocalCatalogSearchBox, type SearchEntry } from "../../local-catalog";
import {
  approveAllCatalogItems,
  approveCatalogItem,
  chooseCatalogTarget,
  linkBrandsInBulk,
  setBulkBrandTarget,
  toggleBrandForBulk,
} from "./catalogActions";
import {
  BRAND_ROW_LIMIT,
  catalogRowView,
  decisionLines,
  groupCounts,
  groupHeadLine,
} from "./catalogRowModel";
import { type CatalogKind, confirmedKey, scoreBadgeClass } from "./catalogSteps";
import { DecisionBox } from "./DecisionBox";
import type { TemplateState } from "./templateState";

interface CatalogRowProps {
  kind: CatalogKind;
  item: XmlCatalogMatchItem;
  localEntries: readonly SearchEntry[];
  approved: boolean;
  ticked: boolean;
  isSearching: boolean;
  onToggleSearch: () => void;
}

function CatalogRow(props: CatalogRowProps) {
  const { kind, item, approved, ticked, isSearching, onToggleSearch } = props;
  const view = catalogRowView(kind, item, approved);
  const isBrand = kind === "brands";
  return (
    <div className={`catalog-step-row ${view.state}`}>
      <div className="catalog-step-source">
        {isBrand && (
          <input
            type="checkbox"
            checked={ticked}
            aria-label={`${item.source_value} toplu bağlama için seç`}
            onChange={() => toggleBrandForBulk(item.source_value)}
          />
        )}
        <div>
          <small>{isBrand ? "XML'den gelen marka" : "XML'den gelen kategori"}</small>
          <strong>{item.source_value}</strong>
          <span>{item.product_count} ürün bu değerle gelecek</span>
        </div>
      </div>
      <div className="catalog-step-target">
        <small>{isBrand ? "Kalvento markası - Trendyol ana katalog" : "Kalvento kategorisi - Trendyol ana katalog"}</small>
        <span className={scoreBadgeClass(view.badgeClass)}>{view.badge}</span>
        <strong>{view.label}</strong>
        {view.fullLabel && <span className="catalog-step-path">{view.fullLabel}</span>}
        {view.note && <span className="catalog-step-note">{view.note}</span>}
      </div>
      <div className="catalog-step-actions">
        <button type="button" className="small-action neutral" aria-expanded={isSearching} onClick={onToggleSearch}>
          <Search size={15} aria-hidden="true" />
          Değiştir
        </button>
        <button
          type="button"
          className="small-action primary-small"
          disabled={approved}
          onClick={() => approveCatalogItem(kind, item.source_value)}
        >
          <Check size={15} aria-hidden="true" />
          {approved ? "Onaylandı" : "Onayla"}
        </button>
      </div>
      <div className="catalog-step-extra">
        {isSearching ? (
          <LocalCatalogSearchBox
            kind={kind}
            sourceValue={item.source_value}
            candidates={props.localEntries}
            onChoose={(value, id, label) => {
              chooseCatalogTarget(kind, value, id, label);
              onToggleSearch();
            }}
          />
        ) : (
          <span className="catalog-step-suggestions">{view.suggestions}</span>
        )}
      </div>
    </div>
  );
}

function BrandBulkBar({ state, brands }: { state: TemplateState; brands: readonly SearchEntry[] }) {
  const none = state.bulkXmlBrandTargetId === "";
  return (
    <div className="catalog-bulk-bar">
      <select
        aria-label="Toplu bağlanacak marka"
        value={state.bulkXmlBrandTargetId}
        onChange={(event) => setBulkBrandTarget(event.target.value)}
      >
        <option value="">Kendi markanı seç</option>
        {brands.map((brand) => (
          <option key={brand.id} value={String(brand.id)}>
            {brand.label}
          </option>
        ))}
      </select>
      <button type="button" className="small-action neutral" disabled={none} onClick={() => linkBrandsInBulk("selected")}>
        Seçili markaları bağla
      </button>
      <button type="button" className="small-action neutral" disabled={none} onClick={() => linkBrandsInBulk("all")}>
        Tümünü bağla
      </button>
    </div>
  );
}

interface CatalogGroupProps {
  kind: CatalogKind;
  state: TemplateState;
  /** The local categories or brands: the rows' choices, and the bulk bar's for brands. */
  localEntries: readonly SearchEntry[];
}

/** The categories or the brands of the analysis, with the user's decisions on each. */
export function CatalogGroup({ kind, state, localEntries }: CatalogGroupProps) {
  const [searching, setSearching] = useState<string | null>(null);
  const items = state.xmlCatalogPreparation?.[kind] ?? [];
  const confirmed = state[confirmedKey(kind)];
  const counts = groupCounts(items, confirmed);
  const [first, second] = decisionLines(kind, counts.waiting);
  const isBrand = kind === "brands";
  const shown = isBrand ? items.slice(0, BRAND_ROW_LIMIT) : items;
  return (
    <section className="catalog-step-group" aria-label={isBrand ? "Marka Eşleştirme" : "Kategori Eşleştirme"}>
      <div className="catalog-step-head">
        <div>
          <h4>{isBrand ? "Marka Eşleştirme" : "Kategori Eşleştirme"}</h4>
          <span>{groupHeadLine(counts)}</span>
        </div>
        <button
          type="button"
          className="small-action primary-small"
          disabled={counts.waiting === 0}
          onClick={() => approveAllCatalogItems(kind)}
        >
          Tümünü Onayla
        </button>
      </div>
      <DecisionBox
        waiting={counts.waiting > 0}
        lines={[first, second]}
        figures={[
          ["Toplam", counts.total],
          ["Onaylı", counts.approved],
          ["Yeni açılacak", counts.created],
        ]}
      />
      {isBrand && <BrandBulkBar state={state} brands={localEntries} />}
      {items.length === 0 ? (
        <div className="empty-row">XML içinde değer bulunamadı.</div>
      ) : (
        <div className="catalog-step-rows">
          {!isBrand && (
            <div className="catalog-step-columns" aria-hidden="true">
              <span>XML'den Gelen Kategoriler</span>
              <span>Kalvento Kategorileri (Trendyol ana katalog)</span>
            </div>
          )}
          {shown.map((item) => (
            <CatalogRow
              key={item.source_value}
              kind={kind}
              item={item}
              localEntries={localEntries}
              approved={confirmed.includes(item.source_value)}
              ticked={state.selectedXmlBrandSources.includes(item.source_value)}
              isSearching={searching === item.source_value}
              onToggleSearch={() =>
                setSearching((open) => (open === item.source_value ? null : item.source_value))
              }
            />
          ))}
          {items.length > shown.length && (
            <div className="catalog-step-more">+{items.length - shown.length} kayıt daha</div>
          )}
        </div>
      )}
    </section>
  );
}
