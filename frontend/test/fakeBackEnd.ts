// A fake back end for the front-end's tests: answers commands from a table and records every call.
// Test files that use it mock the IPC module: `vi.mock("<path to>/lib/ipc")`, as seen from the test.
import { vi } from "vitest";
import { invokeCommand } from "../src/lib/ipc";

type Answer = unknown | ((args: Record<string, unknown>) => unknown);

interface Deferred {
  promise: Promise<unknown>;
  resolve(value: unknown): void;
  reject(text: string): void;
}

function deferred(): Deferred {
  let resolve!: (value: unknown) => void;
  let reject!: (text: string) => void;
  const promise = new Promise<unknown>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

export interface FakeBackEnd {
  calls: Array<{ command: string; args: Record<string, unknown> }>;
  /** From now on the command answers this value (or the function's result for its arguments). */
  answer(command: string, value: Answer): void;
  /** From now on the command fails with this text. */
  fail(command: string, text: string): void;
  /** The next call of the command waits until the test settles it. */
  hold(command: string): Pick<Deferred, "resolve" | "reject">;
  commands(): string[];
}

export function fakeBackEnd(): FakeBackEnd {
  const answers = new Map<string, Answer>();
  const failures = new Map<string, string>();
  const held = new Map<string, Deferred[]>();
  const calls: FakeBackEnd["calls"] = [];
  const invoke = async (command: string, args: Record<string, unknown> = {}) => {
    calls.push({ command, args });
    const waiting = held.get(command)?.shift();
    if (waiting) return waiting.promise;
    if (failures.has(command)) throw failures.get(command);
    if (answers.has(command)) {
      const value = answers.get(command);
      return typeof value === "function" ? value(args) : value;
    }
    // What the back end answers for a command it does not know: a test answers every command it uses.
    throw `command ${command} not found`;
  };
  vi.mocked(invokeCommand).mockImplementation(invoke as typeof invokeCommand);
  return {
    calls,
    answer(command, value) {
      failures.delete(command);
      answers.set(command, value);
    },
    fail(command, text) {
      answers.delete(command);
      failures.set(command, text);
    },
    hold(command) {
      const next = deferred();
      held.set(command, [...(held.get(command) ?? []), next]);
      return next;
    },
    commands: () => calls.map((call) => call.command),
  };
}
