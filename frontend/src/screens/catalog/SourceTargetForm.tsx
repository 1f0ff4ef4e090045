import { Save } from "lucide-react";
import type { FormEvent, Ref } from "react";

interface SourceTargetFormProps {
  title: string;
  ref: Ref<HTMLFormElement>;
  isFocused: boolean;
  sourceLabel: string;
  /** The source texts with their product counts; none gives the single `emptySourceText` entry. */
  sources: ReadonlyArray<{ value: string; count: number }>;
  emptySourceText: string;
  sourceValue: string;
  onSourceChange: (value: string) => void;
  targetLabel: string;
  targetPlaceholder: string;
  targetValue: string;
  onTargetChange: (value: string) => void;
  /** The cached entries offered while typing the target; any other text may be typed too. */
  suggestions: ReadonlyArray<{ value: string; label: string }>;
  suggestionsId: string;
  canSave: boolean;
  onSave: () => void;
}

/** The category or brand form: a source text of the product pool mapped to a marketplace id. */
export function SourceTargetForm({ ref, ...props }: SourceTargetFormProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.onSave();
  };
  return (
    <form
      ref={ref}
      className={`panel form-panel catalog-form${props.isFocused ? " catalog-panel-focus" : ""}`}
      onSubmit={submit}
    >
      <h2>{props.title}</h2>
      <label>
        {props.sourceLabel}
        <select
          required
          value={props.sourceValue}
          onChange={(event) => props.onSourceChange(event.target.value)}
        >
          {props.sources.length === 0 ? (
            <option value="">{props.emptySourceText}</option>
          ) : (
            props.sources.map((source) => (
              <option key={source.value} value={source.value}>
                {`${source.value} (${source.count})`}
              </option>
            ))
          )}
        </select>
      </label>
      <label>
        {props.targetLabel}
        <input
          required
          list={props.suggestionsId}
          placeholder={props.targetPlaceholder}
          value={props.targetValue}
          onChange={(event) => props.onTargetChange(event.target.value)}
        />
        <datalist id={props.suggestionsId}>
          {props.suggestions.map((suggestion) => (
            <option key={suggestion.value} value={suggestion.value} label={suggestion.label} />
          ))}
        </datalist>
      </label>
      <div className="form-footer">
        <button type="submit" className="primary-action" disabled={!props.canSave}>
          <Save size={17} aria-hidden="true" />
          Kaydet
        </button>
      </div>
    </form>
  );
}
