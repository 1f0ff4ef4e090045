import { describe, expect, it } from "vitest";
import { httpUrlOrNull } from "./links";

describe("links for the system's opener", () => {
  it.each([
    ["https://indir.test/k.dmg", "https://indir.test/k.dmg"],
    ["HTTP://indir.test/k", "HTTP://indir.test/k"],
    ["file:///etc/passwd", null],
    ["javascript:alert(1)", null],
    ["dorvale://invoices/7", null],
    ["mailto:destek@example.com", null],
    ["/relative/path", null],
    ["", null],
    [null, null],
  ])("%j gives %j", (value, expected) => {
    expect(httpUrlOrNull(value)).toBe(expected);
  });
});
