// The template dialog's state: the source being set up, its analysis, the draft rows, the preview,
// the step, the busy flags, and the decisions of the catalog steps. It lives as long as the
// program, so closing the dialog keeps the draft until the next analysis.
import type { XmlCatalogPreparation } from "../../../lib/records/feedCatalog";
import type { XmlAnalysis, XmlImportSimulation } from "../../../lib/records/feedTemplate";
import { createStore } from "../../../lib/store";
import type { DraftMappingRow } from "./fieldAutoMapping";

export type TemplateStep = "fields" | "categories" | "brands" | "options";

export const TEMPLATE_STEPS: readonly TemplateStep[] = ["fields", "categories", "brands", "options"];

/** The catalog steps' decisions; any edit of the field rows discards them. */
export interface CatalogDecisions {
  xmlCatalogPreparation: XmlCatalogPreparation | null;
  xmlCatalogPreparationError: string | null;
  confirmedXmlCategorySources: string[];
  confirmedXmlBrandSources: string[];
  confirmedXmlOptionSources: string[];
  rejectedXmlOptionSources: string[];
  selectedXmlBrandSources: string[];
  /** The local brand chosen for bulk linking, as text; empty for none. */
  bulkXmlBrandTargetId: string;
}

export interface TemplateState extends CatalogDecisions {
  isOpen: boolean;
  xmlTemplateStep: TemplateStep;
  /** None while a new URL is being set up. */
  currentSourceId: number | null;
  analysis: XmlAnalysis | null;
  analysisError: string | null;
  rows: DraftMappingRow[];
  simulation: XmlImportSimulation | null;
  simulationError: string | null;
  isSimulating: boolean;
  isSaving: boolean;
  progress: string | null;
  isPreparingXmlCatalog: boolean;
  /** The source whose import starts once its catalog decisions are saved. */
  waitingImportSourceId: number | null;
}

export const NO_CATALOG_DECISIONS: CatalogDecisions = {
  xmlCatalogPreparation: null,
  xmlCatalogPreparationError: null,
  confirmedXmlCategorySources: [],
  confirmedXmlBrandSources: [],
  confirmedXmlOptionSources: [],
  rejectedXmlOptionSources: [],
  selectedXmlBrandSources: [],
  bulkXmlBrandTargetId: "",
};

export function initialTemplateState(): TemplateState {
  return {
    ...NO_CATALOG_DECISIONS,
    isOpen: false,
    xmlTemplateStep: "fields",
    currentSourceId: null,
    analysis: null,
    analysisError: null,
    rows: [],
    simulation: null,
    simulationError: null,
    isSimulating: false,
    isSaving: false,
    progress: null,
    isPreparingXmlCatalog: false,
    waitingImportSourceId: null,
  };
}

export const templateStore = createStore(initialTemplateState());

/** A fresh start for another source: nothing of the previous analysis, preview or decisions. */
export function clearForNewAnalysis(): void {
  templateStore.update({
    ...NO_CATALOG_DECISIONS,
    analysis: null,
    analysisError: null,
    simulation: null,
    simulationError: null,
  });
}

export function closeTemplateDialog(): void {
  if (templateStore.get().isSaving) return;
  templateStore.update({ isOpen: false });
}
