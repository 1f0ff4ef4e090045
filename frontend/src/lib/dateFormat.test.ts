import { beforeAll, describe, expect, it } from "vitest";
import { formatDateTime, formatShortDateTime } from "./dateFormat";

// Istanbul keeps UTC+3 all year, so the expected local times do not depend on the date.
beforeAll(() => {
  process.env.TZ = "Europe/Istanbul";
});

describe("formatDateTime and formatShortDateTime", () => {
  it.each([
    ["2025-03-07T05:04:00+00:00", "07.03.2025 08:04", "07/03 08:04"],
    ["2025-03-07T05:04:59.123456789+00:00", "07.03.2025 08:04", "07/03 08:04"],
    ["2025-03-07T05:04:00Z", "07.03.2025 08:04", "07/03 08:04"],
    ["2025-03-07T08:04:00+03:00", "07.03.2025 08:04", "07/03 08:04"],
    ["2025-03-06T23:34:00-05:30", "07.03.2025 08:04", "07/03 08:04"],
    ["2024-12-31T21:00:00+00:00", "01.01.2025 00:00", "01/01 00:00"],
    ["2025-03-07 05:04:00", "07.03.2025 08:04", "07/03 08:04"],
    ["2025-03-07", "07.03.2025 03:00", "07/03 03:00"],
    ["2024-02-29T10:00:00Z", "29.02.2024 13:00", "29/02 13:00"],
  ])("%j", (text, long, short) => {
    expect(formatDateTime(text)).toBe(long);
    expect(formatShortDateTime(text)).toBe(short);
  });

  it.each([null, undefined, ""])("%j gives a dash", (value) => {
    expect(formatDateTime(value)).toBe("-");
    expect(formatShortDateTime(value)).toBe("-");
  });

  it.each(["yarın", "2025-02-29T10:00:00Z", "2025-13-01", "2025-03-07T24:00:00Z", "07.03.2025", "  "])(
    "%j is returned unchanged",
    (text) => {
      expect(formatDateTime(text)).toBe(text);
      expect(formatShortDateTime(text)).toBe(text);
    },
  );
});
