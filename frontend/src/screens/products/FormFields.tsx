import { Upload } from "lucide-react";
import type { InputHTMLAttributes } from "react";
import { formatAmountInput } from "../../lib/numberInput";
import { PRODUCT_IMAGE_ACCEPT } from "../../lib/productImageUpload";

interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange"> {
  label: string;
  value: string;
  onChange: (value: string) => void;
}

export function TextField({ label, value, onChange, ...input }: TextFieldProps) {
  return (
    <label>
      {label}
      <input value={value} onChange={(event) => onChange(event.target.value)} {...input} />
    </label>
  );
}

/** A non-negative number field with the step of its unit. */
export function NumberField(props: TextFieldProps) {
  return <TextField type="number" min={0} {...props} />;
}

interface PriceFieldProps {
  label: string;
  value: string;
  required?: boolean;
  onChange: (value: string) => void;
  /** The currency choice beside the amount, when the field carries one. */
  currency?: { value: string; onChange: (value: string) => void };
}

const CURRENCIES: ReadonlyArray<[string, string]> = [
  ["TRY", "TL"],
  ["USD", "USD"],
  ["EUR", "EUR"],
];

/** A price typed with Turkish separators, rewritten as "1.234,50" when the field is left. */
export function PriceField({ label, value, required, onChange, currency }: PriceFieldProps) {
  return (
    <label>
      {label}
      <span className="product-price-input">
        <input
          type="text"
          inputMode="decimal"
          placeholder="0,00"
          required={required}
          value={value}
          onChange={(event) => onChange(event.target.value)}
          onBlur={(event) => onChange(formatAmountInput(event.target.value))}
        />
        {currency && (
          <select
            aria-label="Para birimi"
            value={currency.value}
            onChange={(event) => currency.onChange(event.target.value)}
          >
            {CURRENCIES.map(([code, name]) => (
              <option key={code} value={code}>
                {name}
              </option>
            ))}
          </select>
        )}
      </span>
    </label>
  );
}

interface ImageFieldProps {
  label: string;
  value: string;
  isUploading: boolean;
  onChange: (value: string) => void;
  onFile: (file: File | undefined) => void;
}

/** An image address, typed or filled by uploading a chosen file. */
export function ImageField({ label, value, isUploading, onChange, onFile }: ImageFieldProps) {
  return (
    <div className="product-image-field">
      <label>
        {label}
        <input
          type="text"
          placeholder="https://..."
          value={value}
          onChange={(event) => onChange(event.target.value)}
        />
      </label>
      <label className={isUploading ? "ghost-action tall disabled" : "ghost-action tall"}>
        <Upload size={16} aria-hidden="true" />
        {isUploading ? "Yükleniyor" : "Dosya"}
        <input
          type="file"
          accept={PRODUCT_IMAGE_ACCEPT}
          disabled={isUploading}
          hidden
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

interface ChoiceFieldProps {
  label: string;
  value: string;
  choices: ReadonlyArray<readonly [string, string]>;
  onChange: (value: string) => void;
}

export function ChoiceField({ label, value, choices, onChange }: ChoiceFieldProps) {
  return (
    <label>
      {label}
      <select value={value} onChange={(event) => onChange(event.target.value)}>
        {choices.map(([choice, name]) => (
          <option key={choice} value={choice}>
            {name}
          </option>
        ))}
      </select>
    </label>
  );
}

export const STATUS_CHOICES: ReadonlyArray<[string, string]> = [
  ["active", "Aktif"],
  ["passive", "Pasif"],
];
