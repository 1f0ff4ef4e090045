// Keyboard rules of the page's dialogs: the newest open dialog holds the focus, Tab and Shift+Tab
// cycle inside it, Escape does what its close button does, and closing it gives the focus back to
// whatever opened it.

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]:not([tabindex='-1'])",
].join(",");

/** The controls of `root` that Tab reaches, in document order; hidden ones left out. */
export function focusableIn(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (element) => element.getClientRects().length > 0,
  );
}

/** Where the focus goes when a dialog opens: its first control below the header, else any. */
export function initialFocusIn(panel: HTMLElement): HTMLElement {
  const controls = focusableIn(panel);
  return controls.find((control) => !control.closest(".modal-header")) ?? controls[0] ?? panel;
}

/** The control Tab (or Shift+Tab) should reach next, when the browser's own step would leave. */
export function wrappedFocus(
  controls: readonly HTMLElement[],
  current: Element | null,
  backwards: boolean,
): HTMLElement | null {
  if (controls.length === 0) return null;
  const first = controls[0];
  const last = controls[controls.length - 1];
  const index = current ? controls.indexOf(current as HTMLElement) : -1;
  if (index === -1) return backwards ? last : first;
  if (backwards && index === 0) return last;
  if (!backwards && index === controls.length - 1) return first;
  return null;
}

interface OpenDialog {
  panel: HTMLElement;
  close: () => void;
}

// Dialogs stack: a dialog opened from another one sits on top, and only the top one hears keys.
const openDialogs: OpenDialog[] = [];

function onKeyDown(event: KeyboardEvent): void {
  const top = openDialogs[openDialogs.length - 1];
  if (!top) return;
  if (event.key === "Escape") {
    event.preventDefault();
    top.close();
    return;
  }
  if (event.key !== "Tab") return;
  const next = wrappedFocus(focusableIn(top.panel), document.activeElement, event.shiftKey);
  const outside = !top.panel.contains(document.activeElement);
  if (next || outside) {
    event.preventDefault();
    (next ?? initialFocusIn(top.panel)).focus();
  }
}

/**
 * Registers an opened dialog: moves the focus into it and answers the function that, when the
 * dialog goes, removes it and gives the focus back to the control that had it before.
 */
export function holdDialogFocus(panel: HTMLElement, close: () => void): () => void {
  const opener = document.activeElement;
  const entry: OpenDialog = { panel, close };
  if (openDialogs.length === 0) document.addEventListener("keydown", onKeyDown);
  openDialogs.push(entry);
  initialFocusIn(panel).focus();
  return () => {
    openDialogs.splice(openDialogs.indexOf(entry), 1);
    if (openDialogs.length === 0) document.removeEventListener("keydown", onKeyDown);
    if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
  };
}
