import { useEffect, useState } from "react";
import {
  categoryLeaf,
  createCatalogSearch,
  type SearchEntry,
  type SearchKind,
  type SearchView,
  shownEntries,
} from "./localCatalogSearch";
import "./local-catalog-search.css";

interface LocalCatalogSearchBoxProps {
  kind: SearchKind;
  /** The feed value of the row that opened the box. */
  sourceValue: string;
  /** The row's own entries, listed while the query is blank. */
  candidates: readonly SearchEntry[];
  /** A choice: the entry's id as text and its label, or "" and null to open a new entry. */
  onChoose: (sourceValue: string, id: string, label: string | null) => void;
}

/** The search of a catalog matching row for a local category or brand to map the feed value to. */
export function LocalCatalogSearchBox({ kind, sourceValue, candidates, onChoose }: LocalCatalogSearchBoxProps) {
  const [query, setQuery] = useState("");
  const [view, setView] = useState<SearchView>({ pending: false, results: null });
  const [search] = useState(() => createCatalogSearch(setView));
  useEffect(() => () => search.close(), [search]);
  useEffect(() => {
    search.setQuery(kind, query);
  }, [search, kind, query]);
  const choose = (id: string, label: string | null) => {
    search.close();
    setQuery("");
    onChoose(sourceValue, id, label);
  };
  const entries = shownEntries(view, candidates);
  return (
    <div className="catalog-search-box">
      <input
        type="search"
        autoFocus
        value={query}
        placeholder={kind === "categories" ? "Kategori ara" : "Marka ara"}
        aria-label={kind === "categories" ? "Kategori ara" : "Marka ara"}
        onChange={(event) => setQuery(event.target.value)}
      />
      <div className="catalog-search-results" role="listbox" aria-busy={view.pending}>
        <button type="button" role="option" aria-selected={false} className="catalog-search-new" onClick={() => choose("", null)}>
          Yeni kayıt aç
        </button>
        {view.pending && <span className="catalog-search-note">Aranıyor...</span>}
        {entries.map((entry) => (
          <button
            key={entry.id}
            type="button"
            role="option"
            aria-selected={false}
            onClick={() => choose(String(entry.id), entry.label)}
          >
            {kind === "categories" ? (
              <>
                <strong>{categoryLeaf(entry.label)}</strong>
                <small>{entry.label}</small>
              </>
            ) : (
              <strong>{entry.label}</strong>
            )}
          </button>
        ))}
        {!view.pending && entries.length === 0 && <span className="catalog-search-note">Sonuç yok</span>}
      </div>
    </div>
  );
}
