import {
  CirclePause,
  CirclePlay,
  LoaderCircle,
  PackageX,
  RefreshCw,
  Send,
  ShieldCheck,
  ShieldOff,
} from "lucide-react";
import type { ReactNode } from "react";
import type {
  MarketplacePublicationCellDto,
  MarketplacePublicationProductDto,
} from "../../lib/records/publishing";
import { type CellButton, cellButtons } from "./actionModel";
import { queueCellAction, setCellManagement } from "./publicationActions";

interface CellActionsProps {
  product: MarketplacePublicationProductDto;
  cell: MarketplacePublicationCellDto;
  singleKey: string | null;
  onRemove: () => void;
  /** In a matrix cell the buttons carry no icons but the turning one, so two fit on a line. */
  compact?: boolean;
}

function ActionButton(props: {
  button: CellButton;
  className: string;
  icon: ReactNode;
  label: string;
  compact: boolean;
  onPress: () => void;
}) {
  const { button } = props;
  let icon = props.compact ? null : props.icon;
  if (button.busy) icon = <LoaderCircle size={14} aria-hidden="true" className="spin" />;
  return (
    <button
      type="button"
      className={props.className}
      disabled={button.disabled}
      title={button.disabled ? button.title : undefined}
      onClick={props.onPress}
    >
      {icon}
      {props.label}
    </button>
  );
}

/** A cell's buttons, in the matrix and in the detail view alike. */
export function CellActions({ product, cell, singleKey, onRemove, compact = false }: CellActionsProps) {
  const buttons = cellButtons(product, cell, singleKey);
  const productId = product.product_id;
  const marketplaceId = cell.marketplace_id;
  const { management } = buttons;
  return (
    <div className="publication-cell-actions">
      <ActionButton
        compact={compact}
        button={buttons.send}
        className="small-action primary-small"
        icon={<Send size={14} aria-hidden="true" />}
        label={buttons.send.label}
        onPress={() => void queueCellAction("publish", productId, marketplaceId)}
      />
      {management && (
        <ActionButton
          compact={compact}
        button={management}
          className={management.managed ? "small-action neutral" : "small-action"}
          icon={
            management.managed ? (
              <ShieldOff size={14} aria-hidden="true" />
            ) : (
              <ShieldCheck size={14} aria-hidden="true" />
            )
          }
          label={management.label}
          onPress={() => void setCellManagement(cell.sync_id!, !management.managed)}
        />
      )}
      <ActionButton
        compact={compact}
        button={buttons.priceStock}
        className="small-action"
        icon={<RefreshCw size={14} aria-hidden="true" />}
        label="Fiyat/Stok"
        onPress={() => void queueCellAction("price-stock", productId, marketplaceId)}
      />
      <ActionButton
        compact={compact}
        button={buttons.sale}
        className="small-action"
        icon={
          buttons.sale.closes ? (
            <CirclePause size={14} aria-hidden="true" />
          ) : (
            <CirclePlay size={14} aria-hidden="true" />
          )
        }
        label={buttons.sale.label}
        onPress={() =>
          void queueCellAction(buttons.sale.closes ? "close-sale" : "open-sale", productId, marketplaceId)
        }
      />
      <ActionButton
        compact={compact}
        button={buttons.remove}
        className="small-action danger publication-remove"
        icon={<PackageX size={14} aria-hidden="true" />}
        label="Kaldır"
        onPress={onRemove}
      />
    </div>
  );
}
