// Links that leave the application: only http and https addresses go to the system's opener, so
// that a value from outside (a release's download address, a document link) can never start
// another program through a file:, mailto: or custom scheme.

/** The address when it is an absolute http or https URL, else null. */
export function httpUrlOrNull(value: string | null | undefined): string | null {
  if (!value) return null;
  try {
    const { protocol } = new URL(value);
    return protocol === "http:" || protocol === "https:" ? value : null;
  } catch {
    return null;
  }
}
