import { formatCount } from "../lib/numberFormat";

/** How a list of the latest updated products reaches an older one. */
export const RECENTLY_UPDATED_REACH =
  "daha eski bir ürün, Ürün Havuzu’nda kaydedildiğinde veya XML’den güncellendiğinde listeye girer.";

interface CappedListHintProps {
  /** How many rows the list holds, and the most its command answers. */
  shown: number;
  cap: number;
  /** What the rows are, as the hint names them ("ürün"). */
  noun: string;
  /** Which rows the cap keeps: the first in the list's own order, or the latest updated. */
  keeps?: "first" | "newest";
  /** What the list did with the rows it holds. */
  verb?: string;
  /** How the rows left out are reached. */
  reach?: string;
}

/** The line under a list that stopped at its command's cap: more may exist than are shown. */
export function CappedListHint({
  shown,
  cap,
  noun,
  keeps = "first",
  verb = "gösteriliyor",
  reach = "aramayı veya filtreleri daraltın.",
}: CappedListHintProps) {
  if (shown < cap) return null;
  const which = keeps === "newest" ? "En yeni" : "İlk";
  return <p className="list-cap-hint">{`${which} ${formatCount(cap)} ${noun} ${verb}; ${reach}`}</p>;
}
