// The page's layers, read from the sources: lib at the bottom, the shared components above it,
// the screens above those and the shell on top. A screen reaches another screen only through that
// screen's index.ts, its face, and the faces never lean on one another in a circle.
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const SRC = path.dirname(fileURLToPath(import.meta.url));
const TEST_HELPERS = path.join(SRC, "../test");
const SCREENS = path.join(SRC, "screens");

// Relative module names after `from`, `import`, `import(` and `vi.mock(`.
const RELATIVE_IMPORT = /(?:\bfrom|\bimport\s*\(?|\bvi\.mock\()\s*["'](\.{1,2}\/[^"']*)["']/g;

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) return sourceFiles(full);
    return /\.tsx?$/.test(name) ? [full] : [];
  });
}

/** "lib", "components", "shell", "styles", "main", "screens/<name>", or "test" for the helpers. */
function layerOf(file: string): string {
  if (file === TEST_HELPERS || file.startsWith(TEST_HELPERS + path.sep)) return "test";
  const [top, second] = path.relative(SRC, file).split(path.sep);
  if (top === "screens") return `screens/${second}`;
  return top.replace(/\.tsx?$/, "");
}

const isTest = (file: string) => /\.test\.tsx?$/.test(file);

/** A screen's face: its folder or its index. */
const isFace = (target: string, screen: string) =>
  [screen, path.join(screen, "index"), path.join(screen, "index.ts")].includes(target);

// What each layer may import besides itself; a screen may also import other screens' faces.
const ALLOWED: Record<string, readonly string[]> = {
  lib: [],
  components: ["lib"],
  screen: ["lib", "components"],
  shell: ["lib", "components"],
  main: ["shell", "styles"],
};

interface Import {
  from: string;
  to: string;
}

function imports(): Import[] {
  return sourceFiles(SRC).flatMap((from) =>
    [...readFileSync(from, "utf8").matchAll(RELATIVE_IMPORT)].map((match) => ({
      from,
      to: path.resolve(path.dirname(from), match[1]),
    })),
  );
}

function breaksLayers({ from, to }: Import): boolean {
  const source = layerOf(from);
  const target = layerOf(to);
  if (target === "test") return !isTest(from);
  if (source === target) return false;
  if (target.startsWith("screens/")) {
    const reachesFace = isFace(to, path.join(SRC, target));
    return !(reachesFace && (source.startsWith("screens/") || source === "shell"));
  }
  const allowed = ALLOWED[source.startsWith("screens/") ? "screen" : source] ?? [];
  return !allowed.includes(target);
}

const shown = ({ from, to }: Import) => `${path.relative(SRC, from)} -> ${path.relative(SRC, to)}`;

/** Each screen with the screens whose faces it imports. */
function screenArrows(all: readonly Import[]): Map<string, Set<string>> {
  const arrows = new Map<string, Set<string>>();
  for (const { from, to } of all) {
    const source = layerOf(from);
    const target = layerOf(to);
    if (!source.startsWith("screens/") || !target.startsWith("screens/") || source === target) continue;
    if (!arrows.has(source)) arrows.set(source, new Set());
    arrows.get(source)!.add(target);
  }
  return arrows;
}

/** A circle of screens as "a -> b -> a", or null. */
function findCircle(arrows: Map<string, Set<string>>): string | null {
  const done = new Set<string>();
  const walk = (screen: string, trail: string[]): string | null => {
    if (trail.includes(screen)) return [...trail.slice(trail.indexOf(screen)), screen].join(" -> ");
    if (done.has(screen)) return null;
    for (const next of arrows.get(screen) ?? []) {
      const circle = walk(next, [...trail, screen]);
      if (circle) return circle;
    }
    done.add(screen);
    return null;
  };
  for (const screen of arrows.keys()) {
    const circle = walk(screen, []);
    if (circle) return circle;
  }
  return null;
}

describe("the page's layers", () => {
  const all = imports();

  it("reads the whole page", () => {
    expect(all.length).toBeGreaterThan(1000);
  });

  it("imports only downwards, and into another screen only through its face", () => {
    expect(all.filter(breaksLayers).map(shown)).toEqual([]);
  });

  it("keeps the screens' faces out of any circle", () => {
    expect(findCircle(screenArrows(all))).toBeNull();
  });

  it("gives every screen a face that only hands on what its own files define", () => {
    const faultyFaces = readdirSync(SCREENS).flatMap((screen) => {
      const face = path.join(SCREENS, screen, "index.ts");
      let text: string;
      try {
        text = readFileSync(face, "utf8");
      } catch {
        return [`${screen}: no index.ts`];
      }
      const statements = text
        .replace(/^\s*\/\/.*$/gm, "")
        .split(";")
        .map((statement) => statement.trim())
        .filter((statement) => statement !== "");
      return statements
        .filter((statement) => !/^export (type )?\{[^}]*\} from "\.\/[^"]+"$/.test(statement))
        .map((statement) => `${screen}: ${statement.split("\n")[0]}`);
    });
    expect(faultyFaces).toEqual([]);
  });
});
