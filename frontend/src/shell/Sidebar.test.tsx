import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it, vi } from "vitest";
import { AppShell } from "./AppShell";
import { overview, profile } from "../../test/profileFixtures";
import { Sidebar } from "./Sidebar";

vi.mock("../lib/ipc");

const texts = (html: string, className: string) =>
  [...html.matchAll(new RegExp(`class="${className}[^"]*"[^>]*>(.*?)</`, "g"))].map((m) => m[1]);

describe("the frame before anything has loaded", () => {
  it("shows the default membership, profile and theme with every entry, on the dashboard", () => {
    const html = renderToStaticMarkup(<AppShell />);
    expect(html).toContain('class="app-shell profile-theme-default"');
    expect(texts(html, "sidebar-profile-owner")).toEqual(["Kalvento Üyeliği"]);
    expect(texts(html, "sidebar-profile-line")).toEqual(["Ana Profil · Yerel mod"]);
    expect(html.match(/class="nav-item/g)).toHaveLength(14);
    expect(html).toMatch(/<button type="button" class="nav-item active" aria-current="page">.*?<span>Dashboard<\/span>/);
    expect(html).toMatch(/<button type="button" class="nav-item" disabled="">.*?<span>Joblar<\/span>/);
    expect(html).toContain("Operasyon Merkezi");
    expect(html).not.toContain("profile-session-warning");
  });
});

describe("Sidebar", () => {
  it("shows a main-catalog profile its eight entries and the server mode", () => {
    const running = profile(3, { name: "Outlet", catalog_scope: "main_catalog", is_active: 1 });
    const html = renderToStaticMarkup(
      <Sidebar
        overview={overview([running], running, "server")}
        activeProfile={running}
        mainCatalogMode
        shownView="manual-product"
        onNavigate={() => {}}
      />,
    );
    expect([...html.matchAll(/<span>([^<]*)<\/span><\/button>/g)].map((m) => m[1])).toEqual([
      "Dashboard",
      "Ürün Havuzu",
      "Yayın Yönetimi",
      "Pazaryerleri",
      "Dışa Aktarım",
      "Siparişler",
      "Joblar",
      "Ayarlar",
    ]);
    expect(texts(html, "sidebar-profile-line")).toEqual(["Outlet · Sunucu modu"]);
    expect(texts(html, "sidebar-profile-owner")).toEqual(["Deniz Yılmaz"]);
    expect(html).not.toContain("nav-item active");
  });
});
