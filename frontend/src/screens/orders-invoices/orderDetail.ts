// The order list's selection and the detail of the selected order. A detail load that another
// selection has overtaken is dropped.
import { errorText } from "../../lib/inputError";
import { isInsideShell } from "../../lib/insideShell";
import { invokeCommand } from "../../lib/ipc";
import { ordersStore } from "./ordersState";

export function selectOrder(orderId: number): void {
  ordersStore.update({ clickedOrderId: orderId });
}

/** Loads the lines and readiness of the order now selected; none clears the detail. */
export async function showOrderDetail(orderId: number | null): Promise<void> {
  if (orderId === ordersStore.get().detailOrderId) return;
  const isCurrent = ordersStore.begin("detail");
  ordersStore.update({ detailOrderId: orderId, detail: null, detailError: null });
  if (orderId === null || !isInsideShell()) {
    ordersStore.update({ isLoadingDetail: false });
    return;
  }
  ordersStore.update({ isLoadingDetail: true });
  try {
    const detail = await invokeCommand("marketplace_order_detail", { orderId });
    if (isCurrent()) ordersStore.update({ detail, isLoadingDetail: false });
  } catch (error) {
    if (isCurrent()) ordersStore.update({ detailError: errorText(error), isLoadingDetail: false });
  }
}
