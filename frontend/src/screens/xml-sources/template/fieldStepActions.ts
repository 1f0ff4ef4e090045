// The field step's own actions: editing the draft rows and refreshing the preview. Any edit but a
// confirmation discards the catalog decisions, so the catalog steps start again after the next save.
import { errorText } from "../../../lib/inputError";
import { invokeCommand } from "../../../lib/ipc";
import type { SaveFieldMappingItem } from "../../../lib/records/feedTemplate";
import { feedSourceStore } from "../../../lib/state/feedSourceState";
import { trimmedOrNull } from "../../../lib/text";
import { type DraftMappingRow, rescoreRow } from "./fieldAutoMapping";
import { FIELD_TARGETS, isRequiredTarget } from "./fieldTargets";
import { canConfirmRow, rowHasContent } from "./templateChecks";
import { NO_CATALOG_DECISIONS, templateStore } from "./templateState";

/** One row as the save and the preview send it. */
export function mappingItem(row: DraftMappingRow): SaveFieldMappingItem {
  return {
    source_field_path: row.source_field_path,
    target_field: row.target_field,
    transform_type: null,
    default_value: trimmedOrNull(row.default_value),
    is_required: row.is_required,
  };
}

function editRows(change: (rows: DraftMappingRow[]) => DraftMappingRow[]): void {
  templateStore.update(({ rows }) => ({
    ...NO_CATALOG_DECISIONS,
    rows: change(rows),
    simulationError: null,
  }));
}

function editRow(index: number, change: (row: DraftMappingRow) => DraftMappingRow): void {
  editRows((rows) => rows.map((row, i) => (i === index ? { ...change(row), confirmed: false } : row)));
}

const candidates = () => templateStore.get().analysis?.field_candidates ?? [];

export function setRowTarget(index: number, target: string): void {
  editRow(index, (row) =>
    rescoreRow({ ...row, target_field: target, is_required: isRequiredTarget(target) }, candidates()),
  );
}

export function setRowPath(index: number, path: string): void {
  editRow(index, (row) => rescoreRow({ ...row, source_field_path: path }, candidates()));
}

export function setRowDefault(index: number, value: string): void {
  editRow(index, (row) => ({ ...row, default_value: value }));
}

/** A new row: the first field, the first target no row uses yet (else the name). */
export function addRow(): void {
  editRows((rows) => {
    const used = new Set(rows.map((row) => row.target_field));
    const target = FIELD_TARGETS.find((entry) => !used.has(entry.target))?.target ?? "name";
    const row: DraftMappingRow = {
      source_field_path: candidates()[0]?.path ?? "",
      target_field: target,
      default_value: "",
      is_required: false,
      confirmed: false,
      confidence_score: 0,
      confidence_status: "review",
    };
    return [...rows, row];
  });
}

export function removeRow(index: number): void {
  editRows((rows) => rows.filter((_, i) => i !== index));
}

export function confirmRow(index: number): void {
  templateStore.update(({ rows }) => ({
    rows: rows.map((row, i) => (i === index && canConfirmRow(row) ? { ...row, confirmed: true } : row)),
  }));
}

export function confirmAllRows(): void {
  templateStore.update(({ rows }) => ({
    rows: rows.map((row) => (canConfirmRow(row) ? { ...row, confirmed: true } : row)),
  }));
}

/** Whether "Tümünü Onayla" has anything left to confirm. */
export function hasRowsToConfirm(rows: readonly DraftMappingRow[]): boolean {
  return rows.some((row) => !row.confirmed && canConfirmRow(row));
}

/**
 * Previews the first products of the feed with every row that has content, confirmed or not. An
 * answer overtaken by a newer preview is dropped.
 */
export async function simulateTemplate(sourceUrl: string, productNodePath: string): Promise<void> {
  const mappings = templateStore.get().rows.filter(rowHasContent).map(mappingItem);
  const isCurrent = templateStore.begin("simulation");
  if (mappings.length === 0) {
    templateStore.update({
      simulation: null,
      simulationError: "Simülasyon için en az bir eşleştirme gerekli.",
      isSimulating: false,
    });
    return;
  }
  templateStore.update({ isSimulating: true, simulationError: null });
  try {
    const simulation = await invokeCommand("simulate_xml_template", {
      request: { source_url: sourceUrl, product_node_path: productNodePath, mappings, limit: 5 },
    });
    if (isCurrent()) templateStore.update({ simulation });
  } catch (error) {
    if (isCurrent()) templateStore.update({ simulation: null, simulationError: errorText(error) });
  } finally {
    if (isCurrent()) templateStore.update({ isSimulating: false });
  }
}

/** "Yenile": the preview again, with the URL input and the suggested product element. */
export async function refreshSimulation(): Promise<void> {
  const path = templateStore.get().analysis?.suggested_product_node_path;
  if (!path) {
    templateStore.update({ simulationError: "Ürün node tespit edilmeden simülasyon yapılamaz." });
    return;
  }
  await simulateTemplate(feedSourceStore.get().sourceUrl, path);
}
