import { Check } from "lucide-react";
import { feedSourceStore } from "../../../lib/state/feedSourceState";
import { useStoreState } from "../../../lib/store";
import { DialogHeader } from "../../../components/DialogHeader";
import { MessageLine } from "../../../components/MessageLine";
import { Modal } from "../../../components/Modal";
import { ProgressCard } from "../../../components/ProgressCard";
import { CatalogPanel } from "./CatalogPanel";
import { footerStep, STEP_TEXTS, STEPPER } from "./catalogRowModel";
import { canProceed } from "./catalogSteps";
import { FieldStep } from "./FieldStep";
import { handleConfirmTemplateStep } from "./templateSave";
import { closeTemplateDialog, type TemplateStep, TEMPLATE_STEPS, templateStore } from "./templateState";
import "./template.css";

function Stepper({ step }: { step: TemplateStep }) {
  const current = TEMPLATE_STEPS.indexOf(step);
  return (
    <ol className="template-stepper">
      {STEPPER.map((entry, index) => {
        const state = index < current ? "done" : index === current ? "active" : "upcoming";
        return (
          <li key={entry.step} className={state} aria-current={state === "active" ? "step" : undefined}>
            <span className="template-step-number">{state === "done" ? <Check size={14} aria-hidden="true" /> : index + 1}</span>
            <span>
              <strong>{entry.label}</strong>
              <small>{entry.line}</small>
            </span>
          </li>
        );
      })}
    </ol>
  );
}

/** "XML Ürün Şablonu": the field step, then the catalog steps, of one feed source. */
export function XmlTemplateDialog() {
  const state = useStoreState(templateStore);
  const { formMessage } = useStoreState(feedSourceStore);
  if (!state.isOpen) return null;
  const step = state.xmlTemplateStep;
  const texts = STEP_TEXTS[footerStep(step, state.xmlCatalogPreparation !== null)];
  const primaryDisabled = state.isSaving || state.isSimulating || !canProceed(step, state);
  return (
    <Modal
      className="template-modal"
      labelledBy="xml-template-title"
      onClose={closeTemplateDialog}
      closeDisabled={state.isSaving}
    >
      <DialogHeader
        titleId="xml-template-title"
        title="XML Ürün Şablonu"
        subtitle={STEP_TEXTS[step].title}
        closeDisabled={state.isSaving}
        onClose={closeTemplateDialog}
      />
      <div className="template-body">
        <Stepper step={step} />
        <MessageLine notice={formMessage} />
        {state.isSaving && (
          <ProgressCard
            title="İşlem devam ediyor"
            text={state.progress ?? "Şablon kaydediliyor, lütfen bekleyin..."}
          />
        )}
        {step === "fields" ? <FieldStep state={state} /> : <CatalogPanel state={state} />}
      </div>
      <footer className="template-footer">
        <p>{texts.description}</p>
        <div className="modal-actions">
          <button
            type="button"
            className="primary-action secondary"
            disabled={state.isSaving}
            onClick={closeTemplateDialog}
          >
            Vazgeç
          </button>
          <button
            type="button"
            className="primary-action"
            disabled={primaryDisabled}
            onClick={() => void handleConfirmTemplateStep()}
          >
            {state.isSaving ? "Kaydediliyor" : texts.button}
          </button>
        </div>
      </footer>
    </Modal>
  );
}
