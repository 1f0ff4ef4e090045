// What a picker's drop-down lists for the typed text. Names are compared with Turkish case rules,
// so "İSTANBUL" finds "istanbul" and "ISPARTA" does not find "isparta".

export interface AutocompleteOption {
  id: number | string;
  label: string;
  detail: string;
}

const MAX_OPTIONS = 8;

export function turkishLower(text: string): string {
  return text.toLocaleLowerCase("tr-TR");
}

/** The first eight items whose label contains the typed text, in the order of the list. */
export function filterAutocompleteOptions(
  options: readonly AutocompleteOption[],
  typed: string,
): AutocompleteOption[] {
  const needle = turkishLower(typed.trim());
  const matching = options.filter((option) => turkishLower(option.label).includes(needle));
  return matching.slice(0, MAX_OPTIONS);
}

/** The typed value is new when it is not blank and no label equals it, case aside. */
export function isNewAutocompleteValue(labels: readonly string[], typed: string): boolean {
  const needle = turkishLower(typed.trim());
  return needle !== "" && !labels.some((label) => turkishLower(label) === needle);
}
