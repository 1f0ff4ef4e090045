import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../test/fakeBackEnd";
import { jobListStore, loadJobs } from "../lib/state/jobListState";
import { loadLocalCatalog, localCatalogStore } from "../lib/state/localCatalogState";
import {
  loadMarketplaceAccounts,
  marketplaceAccountStore,
} from "../lib/state/marketplaceAccountState";
import {
  FILTER_RELOAD_DELAY_MS,
  initialProductListState,
  loadProducts,
  productListStore,
  setProductFilters,
} from "../lib/state/productListState";
import { settingsStore } from "../screens/settings";
import { feedSourceStore, loadFeedSources } from "../lib/state/feedSourceState";
import { loadDatabaseStatus, loadProfilesOverview } from "../lib/frame/frameLoaders";
import { frameStore, initialFrameState } from "../lib/frame/frameState";
import { applyActiveDatabasePath } from "./frameActions";
import {
  dueLoaderSet,
  type LoadedFor,
  runProfileChangeSet,
  runScreenSet,
  runStartupSet,
} from "./loaderSets";
import { followFrame } from "./viewRegistry";
import { VIEW_KEYS } from "../lib/frame/views";
import { failure } from "../lib/notice";

vi.mock("../lib/ipc");

let backEnd: FakeBackEnd;

beforeEach(() => {
  backEnd = fakeBackEnd();
});

const notReady = (command: string) => `command ${command} not found`;

/** Every list the loaders fill, from every store, under one name each. */
const lists = () => ({
  profileOverview: frameStore.get().profileOverview,
  databaseStatus: frameStore.get().databaseStatus,
  products: productListStore.get().products,
  jobs: jobListStore.get().jobs,
  xmlSources: feedSourceStore.get().xmlSources,
  suppliers: feedSourceStore.get().suppliers,
  marketplaceAccounts: marketplaceAccountStore.get().accounts,
  localCategories: localCatalogStore.get().localCategories,
  localBrands: localCatalogStore.get().localBrands,
  localOptions: localCatalogStore.get().localOptions,
  localOptionValues: localCatalogStore.get().localOptionValues,
});

describe("loaders when the back end answers nothing", () => {
  it("never throw, leave every list empty and report where the screens expect it", async () => {
    await runStartupSet("dashboard");
    for (const view of VIEW_KEYS) await runScreenSet(view);
    await runProfileChangeSet(false);
    expect(lists()).toEqual({
      profileOverview: null,
      databaseStatus: null,
      products: [],
      jobs: [],
      xmlSources: [],
      suppliers: [],
      marketplaceAccounts: [],
      localCategories: [],
      localBrands: [],
      localOptions: [],
      localOptionValues: [],
    });
    expect(productListStore.get().isLoading).toBe(false);
    expect(frameStore.get().profileMessage).toEqual(failure(notReady("list_membership_profiles")));
    expect(settingsStore.get().bunnySettingsMessage).toEqual(failure(notReady("get_bunny_settings")));
  });
});

describe("a failing command empties only its own loader's part", () => {
  const LIST_COMMANDS = [
    "list_products",
    "list_suppliers",
    "list_xml_sources",
    "list_suppliers",
    "list_jobs",
    "list_marketplace_accounts",
    "list_local_categories",
    "list_local_brands",
    "list_local_options",
    "list_local_option_values",
  ];
  const LOCAL = ["localCategories", "localBrands", "localOptions", "localOptionValues"];

  it.each([
    ["list_xml_sources", ["xmlSources", "suppliers"]],
    ["list_suppliers", ["xmlSources", "suppliers"]],
    ["list_local_option_values", LOCAL],
    ["list_jobs", ["jobs"]],
    ["list_products", ["products"]],
    ["list_marketplace_accounts", ["marketplaceAccounts"]],
  ])("%s", async (failing, emptied) => {
    for (const command of LIST_COMMANDS) backEnd.answer(command, [{ id: 99 }]);
    backEnd.fail(failing, "database error: disk I/O error");
    await Promise.all([
      loadProducts(),
      loadFeedSources(),
      loadJobs(),
      loadMarketplaceAccounts(),
      loadLocalCatalog(),
    ]);
    const { profileOverview: _overview, databaseStatus: _status, ...filled } = lists();
    for (const [key, list] of Object.entries(filled)) {
      expect(list, key).toEqual(emptied.includes(key) ? [] : [{ id: 99 }]);
    }
  });

  it("clears the overview and shows the error, keeping the database status", async () => {
    backEnd.fail("list_membership_profiles", "database error: locked");
    backEnd.answer("database_status", { path: "/p/dorvale.sqlite", status: "ready" });
    await Promise.all([loadProfilesOverview(), loadDatabaseStatus()]);
    expect(frameStore.get()).toMatchObject({
      profileOverview: null,
      profileMessage: failure("database error: locked"),
      databaseStatus: { path: "/p/dorvale.sqlite" },
    });
  });

  it("drops an overtaken failure too, so it cannot clear a newer answer", async () => {
    frameStore.update({ profileMessage: null });
    const first = backEnd.hold("list_membership_profiles");
    const firstLoad = loadProfilesOverview();
    backEnd.answer("list_membership_profiles", { profiles: [] });
    await loadProfilesOverview();
    first.reject("eski hata");
    await firstLoad;
    expect(frameStore.get()).toMatchObject({ profileOverview: { profiles: [] }, profileMessage: null });
  });
});

describe("the loader sets", () => {
  it("issue the start-up set, each view's row and the profile change set", async () => {
    await runStartupSet("settings");
    expect([...backEnd.commands()].sort()).toEqual([
      "database_status",
      "get_bunny_settings",
      "list_invoice_provider_accounts",
      "list_jobs",
      "list_local_brands",
      "list_local_categories",
      "list_local_option_values",
      "list_local_options",
      "list_marketplace_accounts",
      "list_marketplaces",
      "list_membership_profiles",
      "list_products",
      "list_source_brands",
      "list_source_categories",
      "list_suppliers",
      "list_xml_price_stock_changes",
      "list_xml_sources",
      "orders_invoices_overview",
    ]);
    backEnd.calls.length = 0;
    await runScreenSet("settings");
    expect(backEnd.commands()).toEqual(["list_membership_profiles", "get_bunny_settings"]);
    backEnd.calls.length = 0;
    await runProfileChangeSet(true);
    expect(backEnd.commands()).toEqual([
      "database_status",
      "list_products",
      "list_marketplace_accounts",
      "orders_invoices_overview",
      "list_invoice_provider_accounts",
    ]);
  });
});

describe("start-up", () => {
  beforeEach(() => frameStore.update(initialFrameState()));

  const counts = () => {
    const seen = new Map<string, number>();
    for (const command of backEnd.commands()) seen.set(command, (seen.get(command) ?? 0) + 1);
    return seen;
  };

  it("reads every list once: the start-up set, the dashboard's own and the first profile seen", async () => {
    await runStartupSet("dashboard");
    // The overview then names the running profile, its path and its mode.
    await applyActiveDatabasePath("/p/dorvale.sqlite", false);
    expect(dueLoaderSet({ view: "dashboard", mainCatalogMode: null }, { view: "dashboard", mainCatalogMode: false })).toBeNull();
    const seen = counts();
    expect([...seen.values()].every((times) => times === 1), JSON.stringify([...seen])).toBe(true);
    for (const command of ["list_products", "list_xml_sources", "list_marketplace_accounts", "list_jobs"]) {
      expect(seen.get(command), command).toBe(1);
    }
  });
});

describe("which loader set is due", () => {
  const at = (view: LoadedFor["view"], mainCatalogMode: boolean | null): LoadedFor => ({ view, mainCatalogMode });

  it.each([
    ["the first time", null, at("dashboard", null), "startup"],
    ["the overview first telling the mode", at("dashboard", null), at("dashboard", true), null],
    ["nothing changed", at("dashboard", false), at("dashboard", false), null],
    ["an overview that failed to load", at("dashboard", false), at("dashboard", null), null],
    ["another view", at("dashboard", false), at("products", false), "screen"],
    ["the running profile's mode changed", at("products", false), at("products", true), "screen"],
  ] as const)("%s", (_case, previous, current, due) => {
    expect(dueLoaderSet(previous, current)).toBe(due);
  });
});

describe("the pool's search", () => {
  let release: () => void;

  beforeEach(() => {
    vi.useFakeTimers();
    productListStore.update(initialProductListState());
    backEnd.answer("list_products", []);
    release = followFrame();
  });

  afterEach(() => {
    release();
    vi.useRealTimers();
  });

  /** Types the text into the search as the pool's field reports it: one change per keystroke. */
  const type = (text: string, pauseMs: number) => {
    const start = productListStore.get().filters.search;
    for (const letter of text) {
      setProductFilters({ search: productListStore.get().filters.search + letter });
      vi.advanceTimersByTime(pauseMs);
    }
    return start + text;
  };
  const listQueries = () =>
    backEnd.calls.map(({ command, args }) => [command, (args.request as { query: string | null }).query]);

  it("reads the product list alone, once, for the text the typing settles on", async () => {
    type("ürün 5199", 80);
    await vi.advanceTimersByTimeAsync(FILTER_RELOAD_DELAY_MS);
    expect(listQueries()).toEqual([["list_products", "ürün 5199"]]);
  });

  it("reads it once per settled text, and not again for a text that asks for the same list", async () => {
    type("gömlek", 50);
    await vi.advanceTimersByTimeAsync(FILTER_RELOAD_DELAY_MS);
    type(" beyaz", 50);
    await vi.advanceTimersByTimeAsync(FILTER_RELOAD_DELAY_MS);
    setProductFilters({ search: "gömlek beyazx" });
    setProductFilters({ search: "gömlek beyaz" });
    await vi.advanceTimersByTimeAsync(FILTER_RELOAD_DELAY_MS);
    setProductFilters({ status: "" });
    await vi.advanceTimersByTimeAsync(FILTER_RELOAD_DELAY_MS);
    expect(listQueries()).toEqual([
      ["list_products", "gömlek"],
      ["list_products", "gömlek beyaz"],
    ]);
  });

  it("leaves the waiting reload to a load that starts meanwhile (Uygula, opening the pool)", async () => {
    type("deri", 10);
    await loadProducts();
    await vi.advanceTimersByTimeAsync(FILTER_RELOAD_DELAY_MS);
    expect(listQueries()).toEqual([["list_products", "deri"]]);
  });

  it("reloads on a changed status or marketplace filter the same way", async () => {
    setProductFilters({ status: "passive" });
    setProductFilters({ marketplaceStatus: "not_sent" });
    await vi.advanceTimersByTimeAsync(FILTER_RELOAD_DELAY_MS);
    expect(backEnd.calls.map((call) => call.args.request)).toEqual([
      { query: null, status: "passive", marketplace_status: "not_sent", xml_source_id: null, issue_filter: null },
    ]);
  });
});
