import { RefreshCw } from "lucide-react";
import { useEffect, useRef } from "react";
import type { CatalogFocusTarget } from "../../lib/frame/frameState";
import { MARKETPLACE_CACHE_LIST_CAP } from "../../lib/records/catalog";
import { CappedListHint } from "../../components/CappedListHint";
import { scheduleCatalogFocus } from "./catalogFocus";
import type { CatalogMappingFrame } from "./catalogMappingFrame";
import { categoryLabel, chosenMarketplaceId, focusMessage } from "./catalogMappingModel";
import { AttributeForms } from "./AttributeForms";
import { MappingTables } from "./MappingTables";
import { SourceTargetForm } from "./SourceTargetForm";
import "./catalog-mapping.css";

type FocusKind = CatalogFocusTarget["kind"];

/**
 * The catalog mapping screen: the pool's source categories and brands, the marketplace categories'
 * attributes and their values, each mapped onto the chosen marketplace's ids. A focus request from
 * another screen highlights and scrolls to the form of its kind until the request is cleared.
 */
export function CatalogMappingScreen(frame: CatalogMappingFrame) {
  const categoryForm = useRef<HTMLFormElement>(null);
  const brandForm = useRef<HTMLFormElement>(null);
  const attributeForm = useRef<HTMLFormElement>(null);
  const target = frame.catalogFocusTarget;
  const { clearCatalogFocusTarget } = frame;

  useEffect(() => {
    if (!target) return;
    const formOf: Record<FocusKind, HTMLFormElement | null> = {
      category: categoryForm.current,
      brand: brandForm.current,
      attribute: attributeForm.current,
    };
    return scheduleCatalogFocus(
      target,
      (kind) => formOf[kind]?.scrollIntoView({ behavior: "smooth", block: "center" }),
      clearCatalogFocusTarget,
    );
    // Every request is a new object: a newer one cancels this one's timers and starts its own.
  }, [target, clearCatalogFocusTarget]);

  const focused = target?.kind ?? null;
  const marketplace = frame.marketplaces.find(
    (entry) => String(entry.id) === frame.selectedMarketplaceId,
  );
  const canSave = chosenMarketplaceId(frame.selectedMarketplaceId) !== null;
  const cachedCount = frame.marketplaceCategories.length + frame.marketplaceBrands.length;
  const message = target ? focusMessage(target) : frame.catalogMessage;
  const messageIsError = !target && frame.catalogMessageIsError;

  return (
    <section className="catalog-mapping">
      <header className="topbar">
        <div>
          <h1>Katalog Eşleştirme</h1>
          <p>
            Pazaryeri marka ve kategori zorunlulukları için kaynak değerlerini hedef katalog
            değerleriyle eşleştirin.
          </p>
        </div>
        <div className="topbar-actions">
          <button
            type="button"
            className="primary-action"
            onClick={() => void frame.refreshCatalogMappings()}
          >
            <RefreshCw size={18} aria-hidden="true" />
            Yenile
          </button>
        </div>
      </header>

      <div className="metrics-grid" role="region" aria-label="Katalog eşleştirme metrikleri">
        <Metric title="Pazaryeri" value={frame.marketplaces.length} note="Yerel katalog hedefleri" />
        <Metric
          title="Kaynak Kategori"
          value={frame.sourceCategories.length}
          note="Ürün havuzundan çıkarıldı"
        />
        <Metric
          title="Kaynak Marka"
          value={frame.sourceBrands.length}
          note="Ürün havuzundan çıkarıldı"
        />
        <Metric title="Cache Katalog" value={cachedCount} note="Seçili pazaryeri kategori/marka" />
      </div>

      {message && (
        <div className={`inline-message${messageIsError ? " danger" : ""}`} role="status">
          {message}
        </div>
      )}

      <div className="panel inline-form catalog-toolbar">
        <label>
          Pazaryeri
          <select
            value={frame.selectedMarketplaceId}
            onChange={(event) => frame.setSelectedMarketplaceId(event.target.value)}
          >
            {frame.marketplaces.map((entry) => (
              <option key={entry.id} value={String(entry.id)}>
                {entry.name}
              </option>
            ))}
          </select>
        </label>
        <div className="catalog-toolbar-summary">
          <strong>{marketplace?.name ?? "Pazaryeri yok"}</strong>
          <span>
            {frame.marketplaceCategories.length} kategori, {frame.marketplaceBrands.length} marka
            cache kaydı
          </span>
        </div>
        <button
          type="button"
          className="small-action"
          disabled={frame.isSyncingCatalog}
          onClick={() => void frame.handleSyncMarketplaceCatalog()}
        >
          <RefreshCw
            size={15}
            className={frame.isSyncingCatalog ? "spin" : undefined}
            aria-hidden="true"
          />
          Katalog Cache
        </button>
      </div>

      <CappedListHint
        shown={frame.marketplaceCategories.length}
        cap={MARKETPLACE_CACHE_LIST_CAP}
        noun="kategori (yola göre)"
        reach="önerilerde olmayan bir kategorinin pazaryeri ID’sini elle yazın."
      />
      <CappedListHint
        shown={frame.marketplaceBrands.length}
        cap={MARKETPLACE_CACHE_LIST_CAP}
        noun="marka (ada göre)"
        reach="önerilerde olmayan bir markanın pazaryeri ID’sini elle yazın."
      />

      <div className="catalog-columns">
        <SourceTargetForm
          title="Kategori Eşleştir"
          ref={categoryForm}
          isFocused={focused === "category"}
          sourceLabel="Kaynak kategori"
          sources={frame.sourceCategories.map((source) => ({
            value: source.category_path,
            count: source.product_count,
          }))}
          emptySourceText="Ürün kategorisi yok"
          sourceValue={frame.categorySourceValue}
          onSourceChange={frame.setCategorySourceValue}
          targetLabel="Pazaryeri kategori ID / adı"
          targetPlaceholder="Örn. TY-12345 / Kadın Giyim"
          targetValue={frame.categoryTargetValue}
          onTargetChange={frame.setCategoryTargetValue}
          suggestions={frame.marketplaceCategories.map((category) => ({
            value: category.marketplace_category_id,
            label: categoryLabel(category),
          }))}
          suggestionsId="catalog-category-suggestions"
          canSave={canSave}
          onSave={() => void frame.handleSaveCategoryMapping()}
        />
        <SourceTargetForm
          title="Marka Eşleştir"
          ref={brandForm}
          isFocused={focused === "brand"}
          sourceLabel="Kaynak marka"
          sources={frame.sourceBrands.map((source) => ({
            value: source.brand,
            count: source.product_count,
          }))}
          emptySourceText="Ürün markası yok"
          sourceValue={frame.brandSourceValue}
          onSourceChange={frame.setBrandSourceValue}
          targetLabel="Pazaryeri marka ID / adı"
          targetPlaceholder="Örn. 101 / Nike"
          targetValue={frame.brandTargetValue}
          onTargetChange={frame.setBrandTargetValue}
          suggestions={frame.marketplaceBrands.map((brand) => ({
            value: brand.marketplace_brand_id,
            label: brand.name,
          }))}
          suggestionsId="catalog-brand-suggestions"
          canSave={canSave}
          onSave={() => void frame.handleSaveBrandMapping()}
        />
      </div>

      <AttributeForms
        frame={frame}
        ref={attributeForm}
        isFocused={focused === "attribute"}
      />

      <MappingTables frame={frame} />
    </section>
  );
}

function Metric({ title, value, note }: { title: string; value: number; note: string }) {
  return (
    <div className="metric-card">
      <span>{title}</span>
      <strong>{value}</strong>
      <small>{note}</small>
    </div>
  );
}
