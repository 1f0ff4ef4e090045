import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { ExportScreen, type ExportScreenProps } from "./ExportScreen";
import { failure, info } from "../../lib/notice";

const noop = () => {};
const props = (change: Partial<ExportScreenProps> = {}): ExportScreenProps => ({
  format: "csv",
  profile: "standard",
  search: "",
  status: "",
  isExporting: false,
  lastResult: null,
  lastFilter: null,
  message: null,
  setFormat: noop,
  setProfile: noop,
  setSearch: noop,
  setStatus: noop,
  clearFilters: noop,
  handleExport: noop,
  ...change,
});

describe("ExportScreen", () => {
  it.each([
    ["csv", false, "CSV dışa aktar", false],
    ["xlsx", false, "XLSX dışa aktar", true],
    ["xlsx", true, "XLSX hazırlanıyor", true],
  ])("format %s, busy %s: button %j, layout locked %s", (format, busy, label, locked) => {
    const html = renderToStaticMarkup(<ExportScreen {...props({ format, isExporting: busy })} />);
    expect(html).toMatch(
      new RegExp(`<button type="button" class="primary-action"${busy ? ' disabled=""' : ""}><svg.*?</svg>${label}</button>`),
    );
    expect(html.includes("<select disabled=\"\">")).toBe(locked);
  });

  it("shows the last result's rows as they came and its path, or that there is none", () => {
    const result = { file_path: "/veri/exports/dorvale-products-20250307050400.csv", exported_rows: 12345 };
    const html = renderToStaticMarkup(<ExportScreen {...props({ lastResult: result, message: info("m") })} />);
    expect(html).toContain("<dt>Satır</dt><dd>12345</dd>");
    expect(html).toContain("<dt>Filtre</dt><dd>Yok</dd>");
    expect(html).toContain(`class="path-value" title="${result.file_path}">${result.file_path}</dd>`);
    expect(html).toContain('<div class="inline-message" role="status">m</div>');
    expect(renderToStaticMarkup(<ExportScreen {...props()} />)).toContain("Henüz export alınmadı.");
  });

  it.each([
    ["", "", false],
    ["gömlek", "", true],
    ["", "active", true],
  ])("says which search %j and status %j it applies, and offers to clear them when set", (search, status, set) => {
    const result = { file_path: "/p/exports/a.csv", exported_rows: 0 };
    const html = renderToStaticMarkup(
      <ExportScreen {...props({ search, status, lastResult: result, lastFilter: set ? "x" : null })} />,
    );
    expect(html).toContain(set ? 'class="export-filter-note filtered"' : 'class="export-filter-note"><span>Filtre yok');
    expect(html.includes("Filtreyi temizle")).toBe(set);
    expect(html).toContain(`<dt>Filtre</dt><dd>${set ? "x" : "Yok"}</dd>`);
  });

  it("draws a failure in the danger tone and announces it", () => {
    const html = renderToStaticMarkup(<ExportScreen {...props({ message: failure("Klasör yazılamadı.") })} />);
    expect(html).toContain('<div class="inline-message danger" role="alert">Klasör yazılamadı.</div>');
  });
});
