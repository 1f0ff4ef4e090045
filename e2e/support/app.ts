// Starts the real program in browser mode on a fresh data directory and drives it through
// Debian's headless Chromium.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, type Browser } from "playwright-core";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const binary = process.env.KALVENTO_BINARY ?? path.join(repoRoot, "build/kalvento-desktop");

export interface RunningApp {
  url: string;
  origin: string;
  token: string;
  dataDir: string;
  /** The program's process id; a restart keeps it, as the program replaces itself in place. */
  pid: number;
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  /** Resolves with the address line the program prints the `count`-th time (1 = the first start). */
  addressLine(count: number): Promise<string>;
  stop(): Promise<void>;
}

export interface StartOptions {
  /** Variables added to the program's environment, such as the address of a fake service. */
  env?: Record<string, string>;
}

export async function startApp(options: StartOptions = {}): Promise<RunningApp> {
  const scratch = mkdtempSync(path.join(tmpdir(), "kalvento-e2e-"));
  const dataDir = path.join(scratch, "data");
  const child: ChildProcess = spawn(binary, ["--serve", "--data-dir", dataDir], {
    stdio: ["ignore", "pipe", "inherit"],
    env: { ...process.env, ...options.env },
  });
  let seen = "";
  const addressLine = (count: number) =>
    new Promise<string>((resolve, reject) => {
      const check = () => {
        const lines = [...seen.matchAll(/Kalvento Desktop: (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)/g)];
        if (lines.length < count) return false;
        clearTimeout(timer);
        child.stdout!.off("data", check);
        resolve(lines[count - 1][1]);
        return true;
      };
      const timer = setTimeout(() => reject(new Error(`no address from ${binary}: ${seen}`)), 20_000);
      if (!check()) child.stdout!.on("data", check);
    });
  child.stdout!.on("data", (chunk: Buffer) => {
    seen += chunk.toString();
  });
  const url = await Promise.race([
    addressLine(1),
    new Promise<never>((_, reject) =>
      child.on("exit", (code) => reject(new Error(`program exited with ${code}: ${seen}`))),
    ),
  ]);
  const parsed = new URL(url);
  const token = parsed.searchParams.get("token")!;
  return {
    url,
    origin: parsed.origin,
    token,
    dataDir,
    pid: child.pid!,
    async invoke<T>(command: string, args: Record<string, unknown> = {}) {
      const response = await fetch(`${parsed.origin}/ipc/${command}`, {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Kalvento-Token": token },
        body: JSON.stringify(args),
      });
      const body = (await response.json()) as { ok?: T; error?: string };
      if (body.error !== undefined) throw new Error(body.error);
      return body.ok as T;
    },
    addressLine,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once("exit", resolve));
        child.kill("SIGTERM");
        await exited;
      }
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}

export async function launchBrowser(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
}

