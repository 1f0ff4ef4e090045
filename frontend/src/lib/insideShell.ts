/**
 * True when the page was loaded by the program itself, through the desktop window's bridge or
 * through browser mode (which hands the page its token in the address); false for a page served by
 * anything else, such as a development server, where no command can answer.
 */
export function isInsideShell(): boolean {
  if (typeof window === "undefined") return false;
  if (window.webkit?.messageHandlers?.kalvento) return true;
  return new URLSearchParams(window.location.search).has("token");
}
