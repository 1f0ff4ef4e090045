import { Save } from "lucide-react";
import type { FormEvent, ReactNode } from "react";
import { TrendyolPullButton } from "./TrendyolPullButton";

interface DictionaryAddPanelProps {
  title: string;
  pullLabel: string;
  isSyncing: boolean;
  isSaving: boolean;
  onPull: () => void;
  formClassName: string;
  onSubmit: () => void;
  /** The form's fields, before its save button. */
  children: ReactNode;
}

/** The brand and category pages' add form under a header with the Trendyol pull. */
export function DictionaryAddPanel(props: DictionaryAddPanelProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.onSubmit();
  };
  return (
    <section className="panel local-catalog-form-panel">
      <div className="panel-header compact">
        <h2>{props.title}</h2>
        <TrendyolPullButton
          label={props.pullLabel}
          isSyncing={props.isSyncing}
          isSaving={props.isSaving}
          onPull={props.onPull}
        />
      </div>
      <form className={`inline-form ${props.formClassName}`} onSubmit={submit}>
        {props.children}
        <button type="submit" className="primary-action" disabled={props.isSaving}>
          <Save size={17} aria-hidden="true" />
          Kaydet
        </button>
      </form>
    </section>
  );
}
