// How the rows of a table behave for the keyboard and the eye: a selectable row is one stop of the
// Tab order, Enter or Space selects it and the arrow keys move along the rows; the selected row is
// brought to the middle of its list.
import type { KeyboardEvent } from "react";

const ROW_STEPS: Record<string, (rows: HTMLElement[], index: number) => number> = {
  ArrowDown: (rows, index) => Math.min(index + 1, rows.length - 1),
  ArrowUp: (_rows, index) => Math.max(index - 1, 0),
  Home: () => 0,
  End: (rows) => rows.length - 1,
};

function siblingRows(row: HTMLElement): HTMLElement[] {
  return [...(row.parentElement?.children ?? [])].filter(
    (element): element is HTMLElement => element instanceof HTMLElement && element.matches(".table-row[tabindex]"),
  );
}

/**
 * The attributes of a selectable row. `isTabStop` marks the one row that Tab reaches (the selected
 * one, else the first), so the list costs one Tab, not one per row.
 */
export function selectableRowProps(isSelected: boolean, isTabStop: boolean, onSelect: () => void) {
  return {
    tabIndex: isTabStop ? 0 : -1,
    "aria-selected": isSelected,
    onClick: onSelect,
    onKeyDown: (event: KeyboardEvent<HTMLElement>) => {
      // Keys pressed on the row's own check box or buttons are theirs.
      if (event.target !== event.currentTarget) return;
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        onSelect();
        return;
      }
      const step = ROW_STEPS[event.key];
      if (!step) return;
      event.preventDefault();
      const rows = siblingRows(event.currentTarget);
      rows[step(rows, rows.indexOf(event.currentTarget))]?.focus();
    },
  };
}

/**
 * Brings the row to the middle of its list. A list in its own box (a `scroll-box` table) scrolls
 * inside the box, under its header, and the page stays where it is; any other list scrolls the page.
 */
export function centerRow(row: HTMLElement): void {
  const box = row.closest<HTMLElement>(".scroll-box");
  if (!box) {
    row.scrollIntoView({ behavior: "smooth", block: "center" });
    return;
  }
  const header = box.querySelector<HTMLElement>(":scope > .table-header");
  const headerHeight = header?.offsetHeight ?? 0;
  const rowTop = row.getBoundingClientRect().top - box.getBoundingClientRect().top - box.clientTop;
  const room = box.clientHeight - headerHeight;
  const top = box.scrollTop + rowTop - headerHeight - (room - row.offsetHeight) / 2;
  box.scrollTo({ top: Math.max(0, top), behavior: "smooth" });
}
