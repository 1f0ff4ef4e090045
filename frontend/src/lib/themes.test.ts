import { describe, expect, it } from "vitest";
import { servedThemeKey, themeClassFor, THEMES } from "./themes";

describe("themeClassFor", () => {
  it("offers the ten theme keys in order", () => {
    expect(THEMES.map((theme) => theme.key)).toEqual([
      "default",
      "emerald",
      "indigo",
      "rose",
      "amber",
      "slate",
      "cyan",
      "forest",
      "graphite",
      "violet",
    ]);
  });

  it.each(THEMES.map((theme) => theme.key))("gives the class of the known key %s", (key) => {
    expect(themeClassFor(key)).toBe(`profile-theme-${key}`);
  });

  it.each([undefined, null, "", "neon", "Emerald", "toString"])("gives the default for %j", (key) => {
    expect(themeClassFor(key)).toBe("profile-theme-default");
  });
});

describe("servedThemeKey", () => {
  it.each([
    ["profile-theme-rose", "rose"],
    ["js profile-theme-graphite other", "graphite"],
    ["", undefined],
    ["profile-theme-", undefined],
    ["xprofile-theme-rose", undefined],
  ])("reads %j as %j", (className, expected) => {
    expect(servedThemeKey({ className } as Element)).toBe(expected);
  });
});
