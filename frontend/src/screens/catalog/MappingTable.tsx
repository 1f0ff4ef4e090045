interface MappingTableProps {
  title: string;
  columns: readonly [string, string, string];
  /** Each row's key and its three cells, in list order. */
  rows: ReadonlyArray<{ key: number; cells: readonly [string, string, string] }>;
  emptyText: string;
}

/** One of the screen's three-column lists: the mappings of a kind, or a marketplace's values. */
export function MappingTable({ title, columns, rows, emptyText }: MappingTableProps) {
  return (
    <div className="catalog-table" role="table" aria-label={title}>
      <div className="catalog-table-row catalog-table-header" role="row">
        {columns.map((column) => (
          <span key={column} role="columnheader">
            {column}
          </span>
        ))}
      </div>
      {rows.length === 0 ? (
        <div className="empty-row" role="row">
          <span role="cell">{emptyText}</span>
        </div>
      ) : (
        rows.map((row) => (
          <div key={row.key} className="catalog-table-row" role="row">
            {row.cells.map((cell, index) => (
              <span key={columns[index]} role="cell">
                {cell}
              </span>
            ))}
          </div>
        ))
      )}
    </div>
  );
}
