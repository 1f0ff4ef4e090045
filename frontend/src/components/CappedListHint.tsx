import { formatCount } from "../lib/numberFormat";

interface CappedListHintProps {
  /** How many rows the list holds, and the most its command answers. */
  shown: number;
  cap: number;
  /** What the rows are, as the hint names them ("ürün"). */
  noun: string;
}

/** The line under a list that stopped at its command's cap: more may exist than are shown. */
export function CappedListHint({ shown, cap, noun }: CappedListHintProps) {
  if (shown < cap) return null;
  return (
    <p className="list-cap-hint">
      {`İlk ${formatCount(cap)} ${noun} gösteriliyor; aramayı veya filtreleri daraltın.`}
    </p>
  );
}
