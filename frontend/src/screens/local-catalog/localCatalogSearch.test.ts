import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import {
  categoryLeaf,
  createCatalogSearch,
  searchLocalCatalog,
  type SearchEntry,
  type SearchView,
  shownEntries,
} from "./localCatalogSearch";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;

beforeEach(() => {
  backEnd = fakeBackEnd();
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

function recorder() {
  const views: SearchView[] = [];
  const search = createCatalogSearch((view) => views.push(view));
  return { views, search, last: () => views[views.length - 1] };
}

describe("the catalog search box's search", () => {
  it("asks once, 180 ms after the last change, with the query as typed", async () => {
    backEnd.answer("search_local_brands", [{ id: 4, name: "Marka Işık" }]);
    const { search, last } = recorder();
    search.setQuery("brands", "Ma");
    await vi.advanceTimersByTimeAsync(100);
    search.setQuery("brands", "Mar ");
    await vi.advanceTimersByTimeAsync(179);
    expect(backEnd.calls).toEqual([]);
    expect(last()).toEqual({ pending: true, results: null });
    await vi.advanceTimersByTimeAsync(1);
    expect(backEnd.calls).toEqual([{ command: "search_local_brands", args: { query: "Mar " } }]);
    expect(last()).toEqual({ pending: false, results: [{ id: 4, label: "Marka Işık" }] });
  });

  it("runs nothing when the text is cleared or the box closes within the delay", async () => {
    const { search, last } = recorder();
    search.setQuery("categories", "Giy");
    search.setQuery("categories", "  ");
    expect(last()).toEqual({ pending: false, results: null });
    search.setQuery("categories", "Giy");
    search.close();
    await vi.advanceTimersByTimeAsync(500);
    expect(backEnd.calls).toEqual([]);
  });

  it("drops an answer overtaken by a newer query, keeping the older results meanwhile", async () => {
    backEnd.answer("search_local_categories", [{ id: 1, full_path: "Giyim > Kadın" }]);
    const { search, views, last } = recorder();
    search.setQuery("categories", "Giy");
    await vi.advanceTimersByTimeAsync(180);
    const held = backEnd.hold("search_local_categories");
    search.setQuery("categories", "Giyim K");
    await vi.advanceTimersByTimeAsync(180);
    search.setQuery("categories", "Giyim Ka");
    expect(last()).toEqual({ pending: true, results: [{ id: 1, label: "Giyim > Kadın" }] });
    held.resolve([{ id: 9, full_path: "Eski > Cevap" }]);
    await vi.advanceTimersByTimeAsync(180);
    expect(views.some((view) => view.results?.[0]?.id === 9)).toBe(false);
    expect(last().pending).toBe(false);
  });

  it("finds nothing when the search fails", async () => {
    backEnd.fail("search_local_categories", "database error");
    expect(await searchLocalCatalog("categories", "x")).toEqual([]);
  });

  it("lists the first 12 candidates while the query is blank", () => {
    const candidates: SearchEntry[] = Array.from({ length: 30 }, (_, i) => ({ id: i, label: `M${i}` }));
    expect(shownEntries({ pending: false, results: null }, candidates)).toHaveLength(12);
    expect(shownEntries({ pending: false, results: [] }, candidates)).toEqual([]);
  });
});

describe("categoryLeaf", () => {
  it.each([
    ["Giyim > Kadın > Elbise", "Elbise"],
    ["Giyim>>>Kadın>>> Tişört ", "Tişört"],
    ["Tek", "Tek"],
    [" > > ", " > > "],
  ])("%j → %j", (path, leaf) => {
    expect(categoryLeaf(path)).toBe(leaf);
  });
});
