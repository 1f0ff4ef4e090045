// The screen's own reading of a feed address: the form for its duplicate check (the back end checks
// again with its own rule) and the name a new source takes from its address.

/**
 * Scheme and host in lower case and the path without trailing slashes, as the URL standard
 * serialises it; a text that is no absolute URL only loses its blanks and trailing slashes.
 */
export function normalizeFeedUrl(text: string): string {
  const trimmed = text.trim();
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return trimmed.replace(/\/+$/, "");
  }
  url.hostname = url.hostname.toLowerCase();
  url.pathname = url.pathname.replace(/\/+$/, "");
  return url.href.replace(/\/$/, "");
}

/** The host, then " / " and the last path segment when there is one; "XML Kaynak" otherwise. */
export function sourceNameFromUrl(text: string): string {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return "XML Kaynak";
  }
  const segment = url.pathname
    .split("/")
    .filter((part) => part !== "")
    .pop();
  return segment ? `${url.hostname} / ${segment}` : url.hostname;
}
