import { Check, Plus, Trash2 } from "lucide-react";
import type { XmlFieldCandidate, XmlSampleField } from "../../../lib/records/feedTemplate";
import { scoreBadgeClass } from "./catalogSteps";
import { confidenceBadge, type DraftMappingRow } from "./fieldAutoMapping";
import {
  addRow,
  confirmAllRows,
  confirmRow,
  hasRowsToConfirm,
  removeRow,
  setRowDefault,
  setRowPath,
  setRowTarget,
} from "./fieldStepActions";
import { FIELD_TARGETS, targetLabel } from "./fieldTargets";
import { SimulationPreview } from "./SimulationPreview";
import { canConfirmRow, rowDiagnostic, rowRepeatHint } from "./templateChecks";
import type { TemplateState } from "./templateState";

function candidateLabel(candidate: XmlFieldCandidate): string {
  return candidate.repeat_count > 1 ? `${candidate.name} (${candidate.repeat_count} değer)` : candidate.name;
}

interface FieldRowProps {
  index: number;
  row: DraftMappingRow;
  candidates: readonly XmlFieldCandidate[];
  samples: readonly XmlSampleField[];
}

function FieldRow({ index, row, candidates, samples }: FieldRowProps) {
  const diagnostic = rowDiagnostic(row);
  const hint = rowRepeatHint(row, samples);
  const known = FIELD_TARGETS.some((entry) => entry.target === row.target_field);
  const listed = candidates.some((candidate) => candidate.path === row.source_field_path);
  const label = targetLabel(row.target_field);
  return (
    <div className={`template-field-row ${row.confirmed ? "confirmed" : row.confidence_status}`}>
      <div className="template-field-inputs">
        <select
          aria-label={`${label}: hedef alan`}
          value={row.target_field}
          onChange={(event) => setRowTarget(index, event.target.value)}
        >
          {!known && <option value={row.target_field}>{row.target_field}</option>}
          {FIELD_TARGETS.map((entry) => (
            <option key={entry.target} value={entry.target}>
              {entry.label}
            </option>
          ))}
        </select>
        <select
          aria-label={`${label}: XML alanı`}
          value={row.source_field_path}
          onChange={(event) => setRowPath(index, event.target.value)}
        >
          <option value="">Eşleşmedi</option>
          {!listed && row.source_field_path !== "" && (
            <option value={row.source_field_path}>{row.source_field_path}</option>
          )}
          {candidates.map((candidate) => (
            <option key={candidate.path} value={candidate.path}>
              {candidateLabel(candidate)}
            </option>
          ))}
        </select>
        <input
          aria-label={`${label}: varsayılan değer`}
          value={row.default_value}
          placeholder="Varsayılan"
          onChange={(event) => setRowDefault(index, event.target.value)}
        />
      </div>
      <div className="template-field-actions">
        <span className={scoreBadgeClass(row.confidence_status)} title={`Puan: ${row.confidence_score}`}>
          {confidenceBadge(row.confidence_status)}
        </span>
        {row.confirmed && <span className="template-confirmed">Onaylandı</span>}
        <span className="template-field-spacer" />
        <button
          type="button"
          className="small-action primary-small"
          disabled={row.confirmed || !canConfirmRow(row)}
          onClick={() => confirmRow(index)}
        >
          <Check size={15} aria-hidden="true" />
          Onayla
        </button>
        <button type="button" className="small-action danger" onClick={() => removeRow(index)}>
          <Trash2 size={15} aria-hidden="true" />
          Sil
        </button>
      </div>
      {diagnostic && <p className="template-field-note danger">{diagnostic}</p>}
      {hint && <p className="template-field-note">{hint}</p>}
    </div>
  );
}

function TemplateCard({ state }: { state: TemplateState }) {
  const candidates = state.analysis?.field_candidates ?? [];
  const samples = state.analysis?.sample_fields ?? [];
  const confirmed = state.rows.filter((row) => row.confirmed).length;
  return (
    <section className="panel template-card" aria-labelledby="template-card-title">
      <div className="panel-header compact">
        <div>
          <h3 id="template-card-title">Alan Şablonu</h3>
          <p>Sağdaki XML alanlarını Kalvento ürün alanlarıyla eşleştir ve kullandıklarını onayla.</p>
        </div>
        <div className="template-card-tools">
          <span className="template-count">{confirmed} onaylı</span>
          <button
            type="button"
            className="small-action primary-small"
            disabled={!hasRowsToConfirm(state.rows)}
            onClick={confirmAllRows}
          >
            Tümünü Onayla
          </button>
        </div>
      </div>
      <p className="template-help">
        Tüm alanların eşleşmesi zorunlu değil. Ürüne aktarılacak alanları onayla; gereksiz satırları silebilirsin.
      </p>
      <div className="template-field-list">
        {state.rows.map((row, index) => (
          <FieldRow key={index} index={index} row={row} candidates={candidates} samples={samples} />
        ))}
      </div>
      <button type="button" className="ghost-action template-add-row" onClick={addRow}>
        <Plus size={16} aria-hidden="true" />
        Eşleştirme
      </button>
    </section>
  );
}

/** The field step: the preview of the first products beside the template's rows. */
export function FieldStep({ state }: { state: TemplateState }) {
  return (
    <div className="template-field-step">
      <SimulationPreview state={state} />
      <TemplateCard state={state} />
    </div>
  );
}
