// The name an option takes when the feed gives its values without a name beside them. The import
// names the first option slot "Renk" and the second "Beden" by default, the third not at all; a
// value field whose own name is another option word (Numara for shoe sizes, Desen, Materyal) says
// better what its values are.
import { foldSearchText } from "../../../lib/text";
import type { XmlFieldCandidate } from "../../../lib/records/feedTemplate";

const OPTION_WORDS = [
  "renk",
  "color",
  "colour",
  "beden",
  "size",
  "numara",
  "boy",
  "boyut",
  "uzunluk",
  "materyal",
  "material",
  "desen",
];

/** The option words each slot's default name already stands for. */
const SLOT_DEFAULT_WORDS: Readonly<Record<number, readonly string[]>> = {
  1: ["renk", "color", "colour"],
  2: ["beden", "size"],
  3: [],
};

/**
 * The option name a value field in this slot gives itself: its element name as written when that
 * is an option word the slot's default name does not stand for; none otherwise.
 */
export function optionNameFromField(field: XmlFieldCandidate, slot: number): string | null {
  const name = field.path.slice(field.path.lastIndexOf("/") + 1);
  const folded = foldSearchText(name);
  if (!OPTION_WORDS.includes(folded) || SLOT_DEFAULT_WORDS[slot].includes(folded)) return null;
  return name;
}
