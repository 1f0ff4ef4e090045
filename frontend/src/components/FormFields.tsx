// The labelled fields of every form: each shows its label above its input and reports the typed
// text; the form keeps the values.
import { Upload } from "lucide-react";
import type { InputHTMLAttributes } from "react";
import { formatAmountInput } from "../lib/numberInput";
import { type Choices, CURRENCY_CHOICES } from "../lib/productChoices";
import { PRODUCT_IMAGE_ACCEPT } from "../lib/productImageUpload";
import "./form-fields.css";

/** A field's text and what happens when it changes. */
export interface FieldBinding {
  value: string;
  onChange: (value: string) => void;
}

interface TextFieldProps
  extends FieldBinding,
    Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange"> {
  label: string;
}

export function TextField({ label, value, onChange, ...input }: TextFieldProps) {
  return (
    <label>
      {label}
      <input value={value} onChange={(event) => onChange(event.target.value)} {...input} />
    </label>
  );
}

/** A non-negative number field; the step of its unit comes with the field. */
export function NumberField(props: TextFieldProps) {
  return <TextField type="number" min={0} {...props} />;
}

interface PriceFieldProps extends FieldBinding {
  label: string;
  required?: boolean;
  /** The currency choice beside the amount, when the field carries one. */
  currency?: FieldBinding;
}

/** A price typed with Turkish separators, rewritten as "1.234,50" when the field is left. */
export function PriceField({ label, value, required, onChange, currency }: PriceFieldProps) {
  const amount = (
    <input
      type="text"
      inputMode="decimal"
      placeholder="0,00"
      required={required}
      value={value}
      onChange={(event) => onChange(event.target.value)}
      onBlur={(event) => onChange(formatAmountInput(event.target.value))}
    />
  );
  return (
    <label>
      {label}
      {currency ? (
        <span className="price-input">
          {amount}
          <select
            aria-label="Para birimi"
            value={currency.value}
            onChange={(event) => currency.onChange(event.target.value)}
          >
            <ChoiceOptions choices={CURRENCY_CHOICES} />
          </select>
        </span>
      ) : (
        amount
      )}
    </label>
  );
}

function ChoiceOptions({ choices }: { choices: Choices }) {
  return (
    <>
      {choices.map(([choice, name]) => (
        <option key={choice} value={choice}>
          {name}
        </option>
      ))}
    </>
  );
}

interface ChoiceFieldProps extends FieldBinding {
  label: string;
  choices: Choices;
}

export function ChoiceField({ label, value, choices, onChange }: ChoiceFieldProps) {
  return (
    <label>
      {label}
      <select value={value} onChange={(event) => onChange(event.target.value)}>
        <ChoiceOptions choices={choices} />
      </select>
    </label>
  );
}

interface TextAreaFieldProps extends FieldBinding {
  label: string;
  rows: number;
  className?: string;
}

export function TextAreaField({ label, rows, className, value, onChange }: TextAreaFieldProps) {
  return (
    <label className={className}>
      {label}
      <textarea rows={rows} value={value} onChange={(event) => onChange(event.target.value)} />
    </label>
  );
}

interface ImageFieldProps extends FieldBinding {
  label: string;
  isUploading: boolean;
  onFile: (file: File | undefined) => void;
}

/** An image address, typed or filled by uploading a chosen file. */
export function ImageField({ label, value, isUploading, onChange, onFile }: ImageFieldProps) {
  return (
    <div className="image-field">
      <label>
        {label}
        <input
          type="text"
          placeholder="https://..."
          value={value}
          onChange={(event) => onChange(event.target.value)}
        />
      </label>
      <label className={`ghost-action tall file-chooser${isUploading ? " disabled" : ""}`}>
        <Upload size={16} aria-hidden="true" />
        {isUploading ? "Yükleniyor" : "Dosya"}
        <input
          type="file"
          accept={PRODUCT_IMAGE_ACCEPT}
          disabled={isUploading}
          onChange={(event) => {
            const file = event.target.files?.[0];
            // Cleared at once, so choosing the same file again still reports a choice.
            event.target.value = "";
            onFile(file);
          }}
        />
      </label>
    </div>
  );
}
