import { X } from "lucide-react";
import { MAX_OPTION_NAMES, OPTION_NAME_CHOICES } from "./manualProductForm";

interface OptionPickerProps {
  chosen: string[];
  onChoose: (name: string) => void;
  onRemove: (name: string) => void;
}

/** Up to three variant option names, chosen from a fixed list. */
export function OptionPicker({ chosen, onChoose, onRemove }: OptionPickerProps) {
  const isFull = chosen.length >= MAX_OPTION_NAMES;
  return (
    <div className="manual-options">
      <div className="manual-section-head">
        <strong>Seçenekler</strong>
        <span>{chosen.length} seçenek</span>
      </div>
      <div className="manual-option-choices">
        {OPTION_NAME_CHOICES.map((name) => {
          const isChosen = chosen.includes(name);
          return (
            <button
              key={name}
              type="button"
              className={isChosen ? "manual-option-choice active" : "manual-option-choice"}
              aria-pressed={isChosen}
              disabled={!isChosen && isFull}
              onClick={() => onChoose(name)}
            >
              {name}
            </button>
          );
        })}
      </div>
      {chosen.length > 0 && (
        <div className="manual-option-chosen">
          {chosen.map((name) => (
            <button
              key={name}
              type="button"
              className="small-action neutral"
              onClick={() => onRemove(name)}
            >
              {name}
              <X size={14} aria-hidden="true" />
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
