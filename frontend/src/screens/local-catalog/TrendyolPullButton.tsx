import { RefreshCw } from "lucide-react";

interface TrendyolPullButtonProps {
  label: string;
  isSyncing: boolean;
  isSaving: boolean;
  onPull: () => void;
}

/** The panel header's button that pulls Trendyol's brands or categories into the dictionary. */
export function TrendyolPullButton(props: TrendyolPullButtonProps) {
  const { label, isSyncing, isSaving, onPull } = props;
  return (
    <button
      type="button"
      className="small-action local-catalog-pull"
      disabled={isSyncing || isSaving}
      onClick={onPull}
    >
      <RefreshCw size={15} className={isSyncing ? "spin" : undefined} aria-hidden="true" />
      {isSyncing ? "Güncelleniyor" : label}
    </button>
  );
}
