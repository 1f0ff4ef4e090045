import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { COMMANDS } from "./commands";

// The command table's contract, which the back end's table is checked against too.
const FIXTURE = new URL("../../../tests/fixtures/command_table.tsv", import.meta.url);

function fixtureRows(): Map<string, string[]> {
  const rows = new Map<string, string[]>();
  for (const line of readFileSync(FIXTURE, "utf8").split("\n")) {
    if (line.trim() === "" || line.startsWith("#")) continue;
    const [name, keys] = line.split("\t");
    rows.set(name, keys === "" ? [] : keys.split(","));
  }
  return rows;
}

describe("the typed command map", () => {
  const rows = fixtureRows();

  it("names exactly the commands of the command table", () => {
    expect(rows.size).toBe(120);
    expect(Object.keys(COMMANDS).sort()).toEqual([...rows.keys()].sort());
  });

  it("gives each command the table's argument keys in the table's order", () => {
    const mismatched = Object.entries(COMMANDS)
      .filter(([name, command]) => JSON.stringify(command.keys) !== JSON.stringify(rows.get(name)))
      .map(([name, command]) => `${name}: ${command.keys.join(",")} ≠ ${rows.get(name)?.join(",")}`);
    expect(mismatched).toEqual([]);
  });
});
