// What a message line says, with how it came about: a rejected command or a refused action is a
// failure and shows in the danger tone; everything else is plain. The tone follows the path the
// text took, never the words in it.
import { errorText } from "./inputError";

export type NoticeTone = "info" | "danger";

export interface Notice {
  text: string;
  tone: NoticeTone;
}

/** An outcome that is not a failure. */
export function info(text: string): Notice {
  return { text, tone: "info" };
}

/** A failure: a rejected command's error, a check's message, or a refusal written by the screen. */
export function failure(error: unknown): Notice {
  return { text: errorText(error), tone: "danger" };
}
