import { ImageOff, RefreshCw } from "lucide-react";
import type { XmlSampleField } from "../../../lib/records/feedTemplate";
import type { DraftMappingRow } from "./fieldAutoMapping";
import { refreshSimulation } from "./fieldStepActions";
import {
  matchedSampleData,
  type PreviewProduct,
  previewProducts,
  productCode,
  productDetails,
  productSubtitle,
  productTitle,
  VARIANT_ROW_LIMIT,
  variantLine,
  variantOptions,
  variantPrice,
} from "./previewModel";
import type { TemplateState } from "./templateState";

function ProductImage({ url }: { url: string | undefined }) {
  if (!url) {
    return (
      <div className="template-product-image placeholder">
        <ImageOff size={18} aria-hidden="true" />
        Görsel
      </div>
    );
  }
  return <img className="template-product-image" src={url} alt="" loading="lazy" referrerPolicy="no-referrer" />;
}

function DetailPanel({ product, matched }: { product: PreviewProduct; matched: ReturnType<typeof matchedSampleData> }) {
  const details = productDetails(product);
  const strip = product.images.length > 1 ? product.images.slice(0, 5) : [];
  if (details.length === 0 && strip.length === 0 && matched.length === 0) return null;
  return (
    <div className="template-product-details">
      {details.length > 0 && (
        <dl>
          {details.map((entry) => (
            <div key={entry.label}>
              <dt>{entry.label}</dt>
              <dd title={entry.value}>{entry.value}</dd>
            </div>
          ))}
        </dl>
      )}
      {strip.length > 0 && (
        <div className="template-image-strip">
          {strip.map((url) => (
            <img key={url} src={url} alt="" loading="lazy" referrerPolicy="no-referrer" />
          ))}
        </div>
      )}
      {matched.length > 0 && (
        <div className="template-matched-data">
          <strong>Eşleşen XML verileri</strong>
          <dl>
            {matched.map((entry) => (
              <div key={entry.label}>
                <dt>{entry.label}</dt>
                <dd title={entry.value}>{entry.value}</dd>
              </div>
            ))}
          </dl>
        </div>
      )}
    </div>
  );
}

interface ProductCardProps {
  product: PreviewProduct;
  /** The rows' values on the sample, shown on the product they were read from. */
  matched: ReturnType<typeof matchedSampleData>;
}

function ProductCard({ product, matched }: ProductCardProps) {
  const shown = product.variants.slice(0, VARIANT_ROW_LIMIT);
  const more = product.variants.length - shown.length;
  return (
    <article className="template-product">
      <div className="template-product-head">
        <ProductImage url={product.images[0]} />
        <div>
          <strong>{productTitle(product)}</strong>
          <span>{productSubtitle(product)}</span>
          <small>{productCode(product)}</small>
        </div>
      </div>
      <DetailPanel product={product} matched={matched} />
      {product.warnings.length > 0 && (
        <ul className="template-warnings">
          {product.warnings.map((warning) => (
            <li key={warning}>{warning}</li>
          ))}
        </ul>
      )}
      <div className="template-variant-table" role="table" aria-label="Varyantlar">
        <div className="template-variant-row head" role="row">
          {["Varyant", "SKU", "Barkod", "Stok", "Fiyat"].map((title) => (
            <span key={title} role="columnheader">
              {title}
            </span>
          ))}
        </div>
        {shown.map((variant, index) => (
          <div className="template-variant-row" role="row" key={index}>
            <span role="cell">{variantOptions(variant)}</span>
            <span role="cell">{variant.sku ?? "-"}</span>
            <span role="cell">{variant.barcode ?? "-"}</span>
            <span role="cell">{variant.stock_quantity ?? "-"}</span>
            <span role="cell">{variantPrice(variant)}</span>
          </div>
        ))}
        {more > 0 && <div className="template-variant-more">+{more} varyant daha</div>}
      </div>
    </article>
  );
}

/** "Import Simülasyonu": the first products of the feed as the template would import them. */
export function SimulationPreview({ state }: { state: TemplateState }) {
  const rows: DraftMappingRow[] = state.rows;
  const samples: XmlSampleField[] = state.analysis?.sample_fields ?? [];
  const products = previewProducts(state.simulation, state.analysis, rows);
  const matched = matchedSampleData(rows, samples);
  return (
    <section className="panel template-preview" aria-labelledby="template-preview-title">
      <div className="panel-header compact">
        <h3 id="template-preview-title">Import Simülasyonu</h3>
        <button
          type="button"
          className="small-action neutral"
          disabled={state.isSimulating}
          onClick={() => void refreshSimulation()}
        >
          <RefreshCw size={15} className={state.isSimulating ? "spin" : undefined} aria-hidden="true" />
          {state.isSimulating ? "Taranıyor" : "Yenile"}
        </button>
      </div>
      {state.isSimulating && (
        <div className="template-preview-busy" role="status">
          <strong>Simülasyon yenileniyor</strong>
          <span>Eşleştirmelere göre ilk ürünler tekrar oluşturuluyor.</span>
        </div>
      )}
      <p className="template-variant-line">{variantLine(state.simulation, state.analysis)}</p>
      {state.simulationError && (
        <p className="template-field-note danger" role="alert">
          {state.simulationError}
        </p>
      )}
      {state.simulation?.warnings.map((warning) => (
        <p key={warning} className="template-field-note warning">
          {warning}
        </p>
      ))}
      <div className="template-products">
        {products.map((product, index) => (
          <ProductCard key={index} product={product} matched={index === 0 ? matched : []} />
        ))}
      </div>
    </section>
  );
}
