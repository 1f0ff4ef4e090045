import { FileDown, FileSpreadsheet, FilterX } from "lucide-react";
import { MessageLine } from "../../components/MessageLine";
import type { Notice } from "../../lib/notice";
import type { ProductExportResult } from "../../lib/records/exports";
import { exportFilterNote, exportFilterSummary } from "./exportFilter";
import "./exports.css";

export interface ExportScreenProps {
  format: string;
  profile: string;
  search: string;
  status: string;
  isExporting: boolean;
  lastResult: ProductExportResult | null;
  /** The search and status the last result was written with, in words; null for none. */
  lastFilter: string | null;
  message: Notice | null;
  setFormat: (format: string) => void;
  setProfile: (profile: string) => void;
  setSearch: (search: string) => void;
  setStatus: (status: string) => void;
  clearFilters: () => void;
  handleExport: () => void;
}

/** Writes the catalog to a CSV or XLSX file in the profile's export folder and shows where. */
export function ExportScreen(props: ExportScreenProps) {
  const formatLabel = props.format.toUpperCase();
  const filters = { search: props.search, status: props.status };
  const filtered = exportFilterSummary(filters) !== null;
  return (
    <section>
      <header className="topbar">
        <div>
          <h1>Dışa Aktarım</h1>
          <p>Standart ürün ve varyant verisini yerel dosya olarak üretin.</p>
        </div>
      </header>
      <MessageLine notice={props.message} />
      <div className="content-grid">
        <section className="panel wide form-panel export-panel">
          <div className="panel-header compact">
            <div>
              <h2>Ürün CSV Export</h2>
              <p>
                Her varyant ayrı satır olarak yazılır; varyantsız ürünler tek satır çıkar.
              </p>
            </div>
            <FileDown className="status-icon" size={22} aria-hidden="true" />
          </div>
          <div className="settings-grid">
            <label>
              Format
              <select
                value={props.format}
                onChange={(event) => props.setFormat(event.target.value)}
              >
                <option value="csv">CSV</option>
                <option value="xlsx">XLSX</option>
              </select>
            </label>
            <label>
              Export profili
              <select
                value={props.profile}
                disabled={props.format === "xlsx"}
                onChange={(event) => props.setProfile(event.target.value)}
              >
                <option value="standard">Standart ürün CSV</option>
                <option value="opencart">Opencart ürün CSV</option>
                <option value="woocommerce">WooCommerce ürün CSV</option>
              </select>
            </label>
            <label>
              Arama filtresi
              <input
                value={props.search}
                placeholder="Ürün, marka, SKU veya barkod"
                onChange={(event) => props.setSearch(event.target.value)}
              />
            </label>
            <label>
              Ürün durumu
              <select
                value={props.status}
                onChange={(event) => props.setStatus(event.target.value)}
              >
                <option value="">Tümü</option>
                <option value="active">Aktif</option>
                <option value="passive">Pasif</option>
              </select>
            </label>
          </div>
          <div className={filtered ? "export-filter-note filtered" : "export-filter-note"}>
            <span>{exportFilterNote(filters)}</span>
            {filtered && (
              <button type="button" className="ghost-action" onClick={props.clearFilters}>
                <FilterX size={15} aria-hidden="true" />
                Filtreyi temizle
              </button>
            )}
          </div>
          <div className="form-footer">
            <button
              type="button"
              className="primary-action"
              disabled={props.isExporting}
              onClick={props.handleExport}
            >
              <FileDown size={18} aria-hidden="true" />
              {props.isExporting ? `${formatLabel} hazırlanıyor` : `${formatLabel} dışa aktar`}
            </button>
          </div>
        </section>
        <section className="panel export-result-panel">
          <div className="panel-header compact">
            <h2>Son Export</h2>
            <FileSpreadsheet className="status-icon" size={22} aria-hidden="true" />
          </div>
          {props.lastResult ? (
            <dl className="status-list">
              <div>
                <dt>Satır</dt>
                <dd>{String(props.lastResult.exported_rows)}</dd>
              </div>
              <div>
                <dt>Filtre</dt>
                <dd>{props.lastFilter ?? "Yok"}</dd>
              </div>
              <div>
                <dt>Dosya</dt>
                <dd className="path-value" title={props.lastResult.file_path}>
                  {props.lastResult.file_path}
                </dd>
              </div>
            </dl>
          ) : (
            <p className="muted-text">Henüz export alınmadı.</p>
          )}
        </section>
      </div>
    </section>
  );
}
