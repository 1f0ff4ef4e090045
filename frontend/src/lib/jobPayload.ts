// A job's stored payload text as the screens read it: the fields of its JSON object, and the text
// shown in a job's details.

export type JobPayload = Record<string, unknown>;

/** The payload's JSON object; null when the text is empty, not JSON, or not an object. */
export function parseJobPayload(payload: string | null | undefined): JobPayload | null {
  if (typeof payload !== "string" || payload.trim() === "") return null;
  try {
    const value: unknown = JSON.parse(payload);
    return value !== null && typeof value === "object" && !Array.isArray(value)
      ? (value as JobPayload)
      : null;
  } catch {
    return null;
  }
}

/** "-" for no payload, the JSON indented by two spaces, or the raw text when it is not JSON. */
export function formatJobPayload(payload: string | null | undefined): string {
  if (typeof payload !== "string" || payload.trim() === "") return "-";
  try {
    return JSON.stringify(JSON.parse(payload), null, 2);
  } catch {
    return payload;
  }
}
