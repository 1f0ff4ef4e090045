import { AutocompleteMenu } from "../../components/AutocompleteMenu";
import {
  type AutocompleteOption,
  filterAutocompleteOptions,
  isNewAutocompleteValue,
} from "../../components/autocompleteOptions";

interface PickerFieldProps {
  label: string;
  value: string;
  placeholder: string;
  items: AutocompleteOption[];
  isOpen: boolean;
  emptyLabel: string;
  /** The action's text after the quoted value, such as "markasını ekle". */
  actionSuffix: string;
  isActionDisabled: boolean;
  onType: (value: string) => void;
  onOpen: () => void;
  onClose: () => void;
  onPick: (label: string) => void;
  onAction: () => void;
}

/** A text field with a drop-down of dictionary entries and an action that adds a new one. */
export function PickerField(props: PickerFieldProps) {
  const { value, items } = props;
  const isNew = isNewAutocompleteValue(
    items.map((item) => item.label),
    value,
  );
  const isShown = props.isOpen && (items.length > 0 || value.trim() !== "");
  return (
    <div className="manual-picker">
      <label>
        {props.label}
        <input
          value={value}
          placeholder={props.placeholder}
          autoComplete="off"
          onChange={(event) => props.onType(event.target.value)}
          onFocus={props.onOpen}
          onBlur={props.onClose}
        />
      </label>
      {isShown && (
        <AutocompleteMenu
          options={filterAutocompleteOptions(items, value)}
          emptyLabel={props.emptyLabel}
          actionLabel={isNew ? `"${value.trim()}" ${props.actionSuffix}` : undefined}
          isActionDisabled={props.isActionDisabled}
          onAction={isNew ? props.onAction : undefined}
          onSelect={props.onPick}
        />
      )}
    </div>
  );
}
