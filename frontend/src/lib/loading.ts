// What every loader does with a command's answer. A loader never throws: it turns the outcome into
// its own part of a store, usually an empty list on failure.
import type { CommandAnswer, CommandArgsParameter, CommandName } from "./commands";
import { errorText } from "./inputError";
import { invokeCommand } from "./ipc";

export type Outcome<T> = { ok: true; value: T } | { ok: false; error: string };

export async function attempt<T>(work: () => Promise<T>): Promise<Outcome<T>> {
  try {
    return { ok: true, value: await work() };
  } catch (error) {
    return { ok: false, error: errorText(error) };
  }
}

type ListCommand = {
  [C in CommandName]: CommandAnswer<C> extends readonly unknown[] ? C : never;
}[CommandName];

/** A list command's answer; an answer of another shape reads as an empty list. */
export async function listAnswer<C extends ListCommand>(
  command: C,
  ...args: CommandArgsParameter<C>
): Promise<CommandAnswer<C>> {
  const answer: unknown = await invokeCommand(command, ...args);
  return (Array.isArray(answer) ? answer : []) as CommandAnswer<C>;
}

/** A record command's answer; an answer that is not an object reads as none. */
export async function recordAnswer<C extends CommandName>(
  command: C,
  ...args: CommandArgsParameter<C>
): Promise<NonNullable<CommandAnswer<C>> | null> {
  const answer: unknown = await invokeCommand(command, ...args);
  return answer !== null && typeof answer === "object"
    ? (answer as NonNullable<CommandAnswer<C>>)
    : null;
}
