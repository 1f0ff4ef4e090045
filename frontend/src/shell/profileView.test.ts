import { describe, expect, it } from "vitest";
import { overview, profile } from "../../test/profileFixtures";
import { deriveProfileView, shownViewFor } from "./profileView";

describe("deriveProfileView", () => {
  it("knows nothing without an overview or a database status", () => {
    expect(deriveProfileView(null, null)).toEqual({
      activeDatabasePath: "",
      activeProfile: null,
      registryActiveProfile: null,
      switchPending: false,
      mainCatalogMode: false,
    });
  });

  it("takes the database status path while no overview is known", () => {
    const status = { engine: "sqlite", mode: "wal", status: "ready", path: "/p.sqlite", app_db_path: "/app.db", supplier_count: 0 };
    expect(deriveProfileView(null, status).activeDatabasePath).toBe("/p.sqlite");
  });

  it("finds the running profile by path and flags a switch the registry has not completed", () => {
    const running = profile(1, { catalog_scope: "main_catalog" });
    const chosen = profile(2, { is_active: 1 });
    const view = deriveProfileView(overview([chosen, running], running), null);
    expect(view.activeProfile?.id).toBe(1);
    expect(view.registryActiveProfile?.id).toBe(2);
    expect(view.switchPending).toBe(true);
    expect(view.mainCatalogMode).toBe(true);
  });

  it("falls back to the registry's active profile when no profile has the running path", () => {
    const chosen = profile(2, { is_active: 1 });
    const data = { ...overview([chosen], chosen), active_profile_database_path: "/elsewhere.sqlite" };
    const view = deriveProfileView(data, null);
    expect(view.activeProfile?.id).toBe(2);
    expect(view.switchPending).toBe(false);
    expect(view.activeDatabasePath).toBe("/elsewhere.sqlite");
  });
});

describe("shownViewFor", () => {
  it("never shows a view the profile may not use", () => {
    expect(shownViewFor("catalog", true)).toBe("products");
    expect(shownViewFor("manual-product", true)).toBe("products");
    expect(shownViewFor("catalog", false)).toBe("catalog");
    expect(shownViewFor("exports", true)).toBe("exports");
  });
});
