import { localCatalogStore } from "../../../lib/state/localCatalogState";
import { useStoreState } from "../../../lib/store";
import { ProgressCard } from "../../../components/ProgressCard";
import { brandEntries, categoryEntries } from "./catalogActions";
import { CatalogGroup } from "./CatalogGroup";
import { STEP_TEXTS } from "./catalogRowModel";
import { OptionGroup } from "./OptionGroup";
import type { TemplateState } from "./templateState";

/** "Kategori, Marka ve Seçenek Hazırlığı": the analysis of the source, one kind per step. */
export function CatalogPanel({ state }: { state: TemplateState }) {
  const { localBrands, localCategories } = useStoreState(localCatalogStore);
  const step = state.xmlTemplateStep;
  const preparation = state.xmlCatalogPreparation;
  const error = state.xmlCatalogPreparationError;
  if (!state.isPreparingXmlCatalog && !error && !preparation) return null;
  return (
    <section className="panel catalog-step-panel" aria-labelledby="catalog-step-title">
      <div className="panel-header compact">
        <div>
          <h3 id="catalog-step-title">Kategori, Marka ve Seçenek Hazırlığı</h3>
          <p>{STEP_TEXTS[step].description}</p>
        </div>
        {state.isPreparingXmlCatalog && <span className="status-badge slim template-badge warning">Taranıyor</span>}
      </div>
      {error && (
        <p className="template-field-note danger" role="alert">
          {error}
        </p>
      )}
      {state.isPreparingXmlCatalog && (
        <ProgressCard
          title={`${STEP_TEXTS[step].title} hazırlanıyor`}
          text="XML içindeki benzersiz değerler okunuyor ve Kalvento kayıtlarıyla karşılaştırılıyor."
        />
      )}
      {preparation && step === "categories" && (
        <CatalogGroup
          kind="categories"
          state={state}
          localEntries={categoryEntries(localCategories)}
        />
      )}
      {preparation && step === "brands" && (
        <CatalogGroup
          kind="brands"
          state={state}
          localEntries={brandEntries(localBrands)}
        />
      )}
      {preparation && step === "options" && <OptionGroup state={state} />}
    </section>
  );
}
