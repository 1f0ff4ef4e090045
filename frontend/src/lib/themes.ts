// The profile themes, in the order the theme picker shows them. A profile keeps its key in its
// registry row; the colours live in styles/themes.css under `profile-theme-{key}`.

export interface Theme {
  key: string;
  name: string;
  description: string;
}

export const THEMES: readonly Theme[] = [
  { key: "default", name: "Kalvento", description: "Lacivert, beyaz ve turkuaz" },
  { key: "emerald", name: "Zümrüt", description: "Yeşil odaklı çalışma alanı" },
  { key: "indigo", name: "Indigo", description: "Mavi mor sakin görünüm" },
  { key: "rose", name: "Rose", description: "Bordo vurgu ve sıcak yüzeyler" },
  { key: "amber", name: "Amber", description: "Amber vurgu ve açık zemin" },
  { key: "slate", name: "Slate", description: "Gri mavi nötr görünüm" },
  { key: "cyan", name: "Cyan", description: "Petrol ve canlı cyan" },
  { key: "forest", name: "Forest", description: "Orman yeşili çalışma alanı" },
  { key: "graphite", name: "Graphite", description: "Minimal siyah gri tema" },
  { key: "violet", name: "Violet", description: "Mor ve lavanta yüzeyler" },
];

export function findTheme(key: string | null | undefined): Theme | undefined {
  return THEMES.find((theme) => theme.key === key);
}

/** The frame's theme class; a key that is not one of the ten gives the default theme. */
export function themeClassFor(key: string | null | undefined): string {
  return `profile-theme-${findTheme(key)?.key ?? "default"}`;
}

const THEME_CLASS = /(?:^|\s)profile-theme-([a-z]+)(?=\s|$)/;

/**
 * The theme key the served page carries on its root element: the running profile's, so the frame
 * can wear it from its first frame, before the profiles overview has arrived.
 */
export function servedThemeKey(
  root: Element | undefined = globalThis.document?.documentElement,
): string | undefined {
  return root ? THEME_CLASS.exec(root.className)?.[1] : undefined;
}

/** Gives the page's root element the frame's theme class, so the page behind the frame agrees. */
export function markPageTheme(themeClass: string, root: Element = document.documentElement): void {
  for (const name of [...root.classList]) {
    if (name.startsWith("profile-theme-")) root.classList.remove(name);
  }
  root.classList.add(themeClass);
}
