// Times arrive as RFC 3339 text in UTC (rows made by the schema migrations carry SQLite's
// "YYYY-MM-DD HH:MM:SS", also UTC). They are read here by hand rather than by the engine's date
// parser, whose handling of anything beyond strict ISO text differs between WebKit and Node.

const TIMESTAMP =
  /^(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?\s*([Zz]|[+-]\d{2}:?\d{2})?)?$/;

function daysInMonth(year: number, month: number): number {
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  return [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1];
}

function offsetMinutes(zone: string | undefined): number | null {
  if (!zone || zone === "Z" || zone === "z") return 0;
  const digits = zone.slice(1).replace(":", "");
  const hours = Number(digits.slice(0, 2));
  const minutes = Number(digits.slice(2));
  if (hours > 23 || minutes > 59) return null;
  return (zone[0] === "-" ? -1 : 1) * (hours * 60 + minutes);
}

/** The instant a timestamp text names, or null when it is not one. */
export function parseTimestamp(text: string): Date | null {
  const match = TIMESTAMP.exec(text.trim());
  if (!match) return null;
  const [, y, mo, d, h = "0", mi = "0", s = "0", fraction = "", zone] = match;
  const year = Number(y);
  const month = Number(mo);
  const day = Number(d);
  const [hour, minute, second] = [Number(h), Number(mi), Number(s)];
  if (month < 1 || month > 12 || day < 1) return null;
  if (day > daysInMonth(year, month)) return null;
  if (hour > 23 || minute > 59 || second > 59) return null;
  const offset = offsetMinutes(zone);
  if (offset === null) return null;
  const date = new Date(0);
  date.setUTCFullYear(year, month - 1, day);
  date.setUTCHours(hour, minute - offset, second, Number(fraction.padEnd(3, "0").slice(0, 3)));
  return date;
}

const two = (value: number) => String(value).padStart(2, "0");

const date4 = (date: Date) => String(date.getFullYear()).padStart(4, "0");
const time = (date: Date) => `${two(date.getHours())}:${two(date.getMinutes())}`;

function formatWith(value: string | null | undefined, write: (date: Date) => string): string {
  if (value === null || value === undefined || value === "") return "-";
  const date = parseTimestamp(value);
  return date ? write(date) : value;
}

/** "07.03.2025 08:04" in the machine's time zone; "-" for nothing; unreadable text unchanged. */
export function formatDateTime(value: string | null | undefined): string {
  return formatWith(
    value,
    (date) =>
      `${two(date.getDate())}.${two(date.getMonth() + 1)}.${date4(date)} ${time(date)}`,
  );
}

/** "07/03 08:04": the same without the year. */
export function formatShortDateTime(value: string | null | undefined): string {
  return formatWith(
    value,
    (date) =>
      `${two(date.getDate())}/${two(date.getMonth() + 1)} ${time(date)}`,
  );
}
