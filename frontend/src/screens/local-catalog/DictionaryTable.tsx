import type { ReactNode } from "react";

interface DictionaryTableProps {
  title: string;
  nameColumn: string;
  emptyText: string;
  isEmpty: boolean;
  children: ReactNode;
}

/** The list panel of the brand and category pages: a name, its product count and the actions. */
export function DictionaryTable(props: DictionaryTableProps) {
  const { title, nameColumn, emptyText, isEmpty, children } = props;
  return (
    <section className="panel table-panel">
      <div className="panel-header compact">
        <h2>{title}</h2>
      </div>
      <div className="data-table" role="table" aria-label={title}>
        <div className="table-header local-catalog-grid" role="row">
          <span role="columnheader">{nameColumn}</span>
          <span role="columnheader">Ürün</span>
          <span role="columnheader">İşlem</span>
        </div>
        {isEmpty ? (
          <div className="empty-row" role="row">
            <span role="cell">{emptyText}</span>
          </div>
        ) : (
          children
        )}
      </div>
    </section>
  );
}
