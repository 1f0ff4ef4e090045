// The search behind a catalog matching row's search box: a blank query lists the row's own
// candidates; a query asks the dictionary 180 ms after its last change. A newer query, the closing
// of the box or a change of kind cancels a search that waits or runs: its answer is dropped.
import { invokeCommand } from "../../lib/ipc";

export type SearchKind = "categories" | "brands";

export interface SearchEntry {
  id: number;
  label: string;
}

export interface SearchView {
  /** A search waits for its delay or its answer. */
  pending: boolean;
  /** The last answer; null while the query is blank. */
  results: SearchEntry[] | null;
}

export const SEARCH_DELAY_MS = 180;
export const CANDIDATE_LIMIT = 12;

/** The dictionary's matches of a query, as entries; a failed search finds nothing. */
export async function searchLocalCatalog(kind: SearchKind, query: string): Promise<SearchEntry[]> {
  try {
    if (kind === "categories") {
      const rows = await invokeCommand("search_local_categories", { query });
      return rows.map((row) => ({ id: row.id, label: row.full_path }));
    }
    const rows = await invokeCommand("search_local_brands", { query });
    return rows.map((row) => ({ id: row.id, label: row.name }));
  } catch {
    return [];
  }
}

export interface CatalogSearch {
  setQuery(kind: SearchKind, query: string): void;
  /** Cancels whatever waits or runs. */
  close(): void;
}

export function createCatalogSearch(
  onChange: (view: SearchView) => void,
  search: (kind: SearchKind, query: string) => Promise<SearchEntry[]> = searchLocalCatalog,
): CatalogSearch {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let ticket = 0;
  let results: SearchEntry[] | null = null;
  const cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    ticket += 1;
  };
  return {
    setQuery(kind, query) {
      cancel();
      if (query.trim() === "") {
        results = null;
        onChange({ pending: false, results });
        return;
      }
      const mine = ticket;
      onChange({ pending: true, results });
      timer = setTimeout(() => {
        timer = null;
        void search(kind, query).then((found) => {
          if (mine !== ticket) return;
          results = found;
          onChange({ pending: false, results });
        });
      }, SEARCH_DELAY_MS);
    },
    close: cancel,
  };
}

/** The last level of a category path; ">>>" counts as ">", and the whole text when none is left. */
export function categoryLeaf(label: string): string {
  const parts = label
    .replace(/>>>/g, ">")
    .split(">")
    .map((part) => part.trim())
    .filter((part) => part !== "");
  return parts.length > 0 ? parts[parts.length - 1] : label;
}

/** The entries under the "Yeni kayıt aç" choice: the answer, or the first candidates while blank. */
export function shownEntries(view: SearchView, candidates: readonly SearchEntry[]): SearchEntry[] {
  return view.results ?? candidates.slice(0, CANDIDATE_LIMIT);
}
