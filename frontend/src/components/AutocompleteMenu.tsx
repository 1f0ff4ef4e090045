import { Plus } from "lucide-react";
import type { MouseEvent } from "react";
import type { AutocompleteOption } from "./autocompleteOptions";
import "./autocomplete-menu.css";

interface AutocompleteMenuProps {
  options: AutocompleteOption[];
  emptyLabel: string;
  actionLabel?: string;
  isActionDisabled?: boolean;
  onAction?: () => void;
  onSelect: (label: string) => void;
}

// The buttons act on mouse-down and cancel its default, so the picker's input keeps the focus and
// its blur (which closes the menu) does not happen before the choice lands.
function onPress(action: () => void) {
  return (event: MouseEvent) => {
    event.preventDefault();
    action();
  };
}

/** The drop-down under a picker input: the matches, and an action that adds the typed value. */
export function AutocompleteMenu(props: AutocompleteMenuProps) {
  const { options, actionLabel, onAction } = props;
  return (
    <div className="autocomplete-menu">
      {options.length === 0 && <div className="autocomplete-empty">{props.emptyLabel}</div>}
      {actionLabel && onAction && (
        <button
          type="button"
          className="autocomplete-action"
          disabled={props.isActionDisabled}
          onMouseDown={onPress(onAction)}
        >
          <Plus size={15} aria-hidden="true" />
          {actionLabel}
        </button>
      )}
      {options.map((option) => (
        <button
          key={option.id}
          type="button"
          className="autocomplete-option"
          onMouseDown={onPress(() => props.onSelect(option.label))}
        >
          <span>{option.label}</span>
          <small>{option.detail}</small>
        </button>
      ))}
    </div>
  );
}
