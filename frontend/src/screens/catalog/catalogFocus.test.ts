import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CATALOG_FOCUS_MS, type FocusClock, scheduleCatalogFocus } from "./catalogFocus";

/** Timers of vitest's fake clock; a frame is 16 ms. */
const clock: FocusClock = {
  nextFrame(run) {
    const timer = setTimeout(run, 16);
    return () => clearTimeout(timer);
  },
  after(ms, run) {
    const timer = setTimeout(run, ms);
    return () => clearTimeout(timer);
  },
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("a focus request", () => {
  it("scrolls on the next frame and clears itself after 2,200 ms", () => {
    const scroll = vi.fn();
    const clear = vi.fn();
    scheduleCatalogFocus({ kind: "attribute", sourceValue: "Giyim", requestedAt: 1 }, scroll, clear, clock);
    expect(scroll).not.toHaveBeenCalled();
    vi.advanceTimersByTime(16);
    expect(scroll).toHaveBeenCalledWith("attribute");
    vi.advanceTimersByTime(CATALOG_FOCUS_MS - 17);
    expect(clear).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(clear).toHaveBeenCalledTimes(1);
  });

  it("restarts with a newer request: the older one neither scrolls nor clears", () => {
    const scroll = vi.fn();
    const clear = vi.fn();
    const cancel = scheduleCatalogFocus({ kind: "brand", sourceValue: null, requestedAt: 1 }, scroll, clear, clock);
    vi.advanceTimersByTime(2000);
    cancel();
    scheduleCatalogFocus({ kind: "category", sourceValue: null, requestedAt: 2 }, scroll, clear, clock);
    vi.advanceTimersByTime(2000);
    expect(clear).not.toHaveBeenCalled();
    vi.advanceTimersByTime(200);
    expect(clear).toHaveBeenCalledTimes(1);
    expect(scroll.mock.calls).toEqual([["brand"], ["category"]]);
  });
});
