// Fixture rows for the end-to-end tests, written and read through the sqlite3 command-line tool on
// the running program's profile database. Arguments go to the tool as they are, never through a
// shell; the program's own busy timeout and the tool's wait for each other's writes.
import { execFileSync } from "node:child_process";
import type { RunningApp } from "./app";

/** The running profile's database file, as the program reports it. */
export async function profileDatabase(app: RunningApp): Promise<string> {
  const status = await app.invoke<{ path: string }>("database_status");
  return status.path;
}

/** Runs SQL on the database and answers the tool's output, one row a line, columns by "|". */
export function runSql(database: string, sql: string): string {
  return execFileSync("sqlite3", ["-cmd", ".timeout 5000", database, sql], {
    encoding: "utf8",
  }).trim();
}
