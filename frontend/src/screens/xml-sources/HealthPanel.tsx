import { DialogHeader } from "../../components/DialogHeader";
import { Modal } from "../../components/Modal";
import { formatCount } from "../../lib/numberFormat";
import type { XmlSourceHealthCatalogIssue, XmlSourceHealthReport } from "../../lib/records/feedSources";
import {
  CATALOG_ISSUE_LIMIT,
  catalogIssueAction,
  fixPlan,
  type HealthAction,
  issueTypeLabel,
  productIssueButton,
  readinessBox,
  reportSummary,
  severityTone,
} from "./healthModel";
import type { HealthState } from "./healthState";

interface HealthPanelProps {
  state: HealthState;
  onClose: () => void;
  onAction: (action: HealthAction) => void;
}

const CATALOG: HealthAction = { kind: "catalog" };

/** "XML Sorunlarını İncele ve Düzelt": one source's health report with a way to each fix. */
export function HealthPanel({ state, onClose, onAction }: HealthPanelProps) {
  const loading = state.isLoadingXmlSourceHealth;
  return (
    <Modal className="feed-health-modal" labelledBy="feed-health-title" onClose={onClose} closeDisabled={loading}>
      <DialogHeader
        titleId="feed-health-title"
        title="XML Sorunlarını İncele ve Düzelt"
        subtitle={`${state.healthXmlSource?.name ?? ""} için katalog, ürün verisi ve fiyat/stok kontrolleri`}
        closeDisabled={loading}
        onClose={onClose}
      />
      <div className="feed-health-body">
        {loading && (
          <div className="feed-import-progress" role="status">
            <span className="progress-spinner" aria-hidden="true" />
            <div>
              <strong>XML sorunları inceleniyor</strong>
              <span>Kategori, marka, görsel, fiyat ve ürün örnekleri kontrol ediliyor.</span>
            </div>
          </div>
        )}
        {state.healthError !== null && (
          <div className="feed-danger-box" role="alert">
            <strong>Rapor hazırlanamadı</strong>
            <span>{state.healthError}</span>
          </div>
        )}
        {state.healthReport && <HealthReportView report={state.healthReport} onAction={onAction} />}
      </div>
    </Modal>
  );
}

function HealthReportView({ report, onAction }: { report: XmlSourceHealthReport; onAction: (action: HealthAction) => void }) {
  const summary = reportSummary(report);
  const box = readinessBox(report);
  const steps = fixPlan(report);
  const figures: ReadonlyArray<[string, number]> = [
    ["Ürün", report.product_count],
    ["Varyant", report.variant_count],
    ["Katalog hazır", report.catalog_ready_count],
    ["Onay bekleyen", report.catalog_pending_count],
    ["Kategori eksik", report.category_missing_count],
    ["Marka eksik", report.brand_missing_count],
    ["Görsel eksik", report.image_missing_count],
    ["Fiyat eksik", report.price_missing_count],
  ];
  return (
    <>
      <dl className="feed-health-figures">
        {figures.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{formatCount(value)}</dd>
          </div>
        ))}
      </dl>
      <section className={`feed-health-summary ${summary.tone}`} aria-label="Rapor özeti">
        <div>
          <span className="section-kicker">Rapor özeti</span>
          <strong>{summary.title}</strong>
          <p>{summary.description}</p>
        </div>
        <button type="button" className="primary-action" onClick={() => onAction(summary.action)}>
          {summary.button}
        </button>
      </section>
      <section className={box.needsFixing ? "feed-health-readiness warn" : "feed-health-readiness good"}>
        <strong>{box.title}</strong>
        <p>{box.text}</p>
        <div className="row-actions">
          <button type="button" className="small-action" onClick={() => onAction(CATALOG)}>
            {box.catalogButton}
          </button>
          <button type="button" className="small-action" onClick={() => onAction({ kind: "import" })}>
            Tekrar içe aktar
          </button>
          <button
            type="button"
            className="small-action"
            onClick={() => onAction({ kind: "products", issue: null })}
          >
            Ürün havuzunda göster
          </button>
          <button type="button" className="small-action" onClick={() => onAction({ kind: "price-stock" })}>
            Fiyat/Stok değişimleri
          </button>
        </div>
      </section>
      <section className="feed-fix-plan">
        <div className="feed-section-head">
          <h3>Düzeltme planı</h3>
          <span>{formatCount(steps.length)} adım</span>
        </div>
        <ol>
          {steps.map((step, index) => (
            <li key={step.title} className={`feed-fix-step ${step.tone}`}>
              <span className="feed-step-number">{index + 1}</span>
              <div>
                <strong>{step.title}</strong>
                <p>{step.description}</p>
                <small>{step.detail}</small>
              </div>
              <button type="button" className="small-action" onClick={() => onAction(step.action)}>
                {step.button}
              </button>
            </li>
          ))}
        </ol>
      </section>
      <div className="feed-issue-columns">
        <CatalogIssueColumn
          title="Kategori sorunları"
          empty="Kategori eşleşme sorunu yok."
          mapping="category"
          issues={report.unmatched_categories}
          onAction={onAction}
        />
        <CatalogIssueColumn
          title="Marka sorunları"
          empty="Marka eşleşme sorunu yok."
          mapping="brand"
          issues={report.unmatched_brands}
          onAction={onAction}
        />
      </div>
      <section className="feed-product-issues">
        <div className="feed-section-head">
          <h3>Örnek problemli ürünler</h3>
          <span>İlk 20 kayıt</span>
        </div>
        {report.sample_product_issues.length === 0 ? (
          <p className="empty-row">Ürün seviyesinde örnek problem bulunmadı.</p>
        ) : (
          <ul>
            {report.sample_product_issues.map((issue) => {
              const button = productIssueButton(issue.issue_type);
              return (
                <li key={`${issue.product_id}-${issue.issue_type}`}>
                  <div>
                    <strong>{issue.product_name}</strong>
                    <small>
                      SKU: {issue.sku || "-"} / Barkod: {issue.barcode || "-"}
                    </small>
                    <span className="feed-issue-type">{issueTypeLabel(issue.issue_type)}</span>
                    <p>{issue.explanation}</p>
                    <b>{issue.action_label}</b>
                  </div>
                  <button type="button" className="small-action" onClick={() => onAction(button.action)}>
                    {button.label}
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </section>
    </>
  );
}

interface CatalogIssueColumnProps {
  title: string;
  empty: string;
  mapping: "category" | "brand";
  issues: readonly XmlSourceHealthCatalogIssue[];
  onAction: (action: HealthAction) => void;
}

/**
 * One kind's texts without a Trendyol mapping. The button of a text whose products are all linked
 * opens its marketplace mapping rather than the catalog step.
 */
function CatalogIssueColumn({ title, empty, mapping, issues, onAction }: CatalogIssueColumnProps) {
  return (
    <section className="feed-issue-column">
      <div className="feed-section-head">
        <h3>{title}</h3>
        <span>{formatCount(issues.length)} kaynak değer</span>
      </div>
      {issues.length === 0 ? (
        <p className="empty-row">{empty}</p>
      ) : (
        <ul>
          {issues.slice(0, CATALOG_ISSUE_LIMIT).map((issue) => (
            <li key={issue.source_value}>
              <div className="feed-issue-value">
                <strong>{issue.source_value}</strong>
                <span className={`feed-severity ${severityTone(issue.severity)}`}>
                  {issue.severity} {formatCount(issue.score)}
                </span>
              </div>
              <small>{formatCount(issue.product_count)} ürün etkileniyor</small>
              {issue.best_candidate && (
                <small>
                  Önerilen karşılık: <b>{issue.best_candidate}</b>
                </small>
              )}
              <p>{issue.explanation}</p>
              <b>{issue.action_label}</b>
              <button
                type="button"
                className="small-action"
                onClick={() => onAction(catalogIssueAction(mapping, issue))}
              >
                Eşleştirmeyi aç
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
