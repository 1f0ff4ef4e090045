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
  message: null,
  setFormat: noop,
  setProfile: noop,
  setSearch: noop,
  setStatus: noop,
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
    expect(html).toContain(`class="path-value" title="${result.file_path}">${result.file_path}</dd>`);
    expect(html).toContain('<div class="inline-message" role="status">m</div>');
    expect(renderToStaticMarkup(<ExportScreen {...props()} />)).toContain("Henüz export alınmadı.");
  });

  it("draws a failure in the danger tone and announces it", () => {
    const html = renderToStaticMarkup(<ExportScreen {...props({ message: failure("Klasör yazılamadı.") })} />);
    expect(html).toContain('<div class="inline-message danger" role="alert">Klasör yazılamadı.</div>');
  });
});
