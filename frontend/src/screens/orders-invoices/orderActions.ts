// The orders screen's workflow actions: the import with its progress card, the queued workflow,
// and the invoice steps one by one or in batches of 25. Each clears the message line, holds its
// busy flag while it runs and puts a failure's text in the message line. The invoice steps reload
// the overview afterwards also when they fail, since a batch keeps what it did before its error.
import { frameStore } from "../../lib/frame/frameState";
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { workflowQueuedMessage } from "../../lib/labels";
import { failure, info, type Notice } from "../../lib/notice";
import { loadJobs } from "../../lib/state/jobListState";
import { submittedLinkMessage } from "./invoiceMarks";
import { importStartProgress, INVOICE_BATCH_LIMIT, orderImportRequest } from "./ordersModel";
import {
  isOrdersBusy,
  loadOrdersOverview,
  type OrdersState,
  ordersStore,
  setOrdersMessage,
} from "./ordersState";

type BusyFlag =
  | "isImportingOrders"
  | "isQueueingWorkflow"
  | "isCreatingDrafts"
  | "isIssuingInvoices"
  | "isSubmittingLinks";

/** Runs one flagged action unless the screen is busy; answers whether it ran. */
async function runFlagged(flag: BusyFlag, work: () => Promise<Notice>): Promise<boolean> {
  if (isOrdersBusy(ordersStore.get())) return false;
  setOrdersMessage(null);
  ordersStore.update({ [flag]: true } as Partial<OrdersState>);
  try {
    setOrdersMessage(await work());
  } catch (error) {
    setOrdersMessage(failure(error));
  } finally {
    ordersStore.update({ [flag]: false } as Partial<OrdersState>);
  }
  return true;
}

async function runInvoiceStep(flag: BusyFlag, work: () => Promise<Notice>): Promise<void> {
  if (await runFlagged(flag, work)) await loadOrdersOverview();
}

const batchNotice = (result: { message: string; skipped_count: number }) =>
  info(`${result.message} Atlanan: ${result.skipped_count}`);

/** "Siparişleri İçeri Al": the import of every active account's recent orders. */
export async function handleImportOrders(): Promise<void> {
  const { daysBack, importLimit } = ordersStore.get();
  const request = orderImportRequest(daysBack, importLimit);
  await runInvoiceStep("isImportingOrders", async () => {
    frameStore.update({ orderImportProgress: importStartProgress(request) });
    try {
      const result = await invokeCommand("import_marketplace_orders", { request });
      frameStore.update({
        orderImportProgress: {
          phase: "complete",
          message: result.message,
          current: result.order_count,
          total: Math.max(result.order_count, 1),
          percent: 100,
        },
      });
      return info(`${result.message} Pazaryeri: ${result.marketplace_count}`);
    } catch (error) {
      frameStore.update({
        orderImportProgress: {
          phase: "failed",
          message: errorText(error),
          current: 0,
          total: 1,
          percent: 0,
        },
      });
      throw error;
    }
  });
}

/** "Akışı Kuyruğa Al": the four workflow jobs, listed in the order they will run. */
export async function handleQueueWorkflow(): Promise<void> {
  await runFlagged("isQueueingWorkflow", async () => {
    const jobs = await invokeCommand("enqueue_orders_invoice_workflow", {
      limit: INVOICE_BATCH_LIMIT,
    });
    await loadJobs();
    const text = workflowQueuedMessage(jobs);
    return jobs.length > 0 ? info(text) : failure(text);
  });
}

/** "Fatura Taslağı Oluştur" of the detail panel. */
export function handleCreateDraft(orderId: number): Promise<void> {
  return runInvoiceStep("isCreatingDrafts", async () => {
    await invokeCommand("create_invoice_draft_for_order", { orderId });
    return info("Fatura taslağı oluşturuldu.");
  });
}

export function handleCreatePendingDrafts(): Promise<void> {
  return runInvoiceStep("isCreatingDrafts", async () =>
    batchNotice(
      await invokeCommand("create_invoice_drafts_for_pending_orders", {
        limit: INVOICE_BATCH_LIMIT,
      }),
    ),
  );
}

/** "Belge" of an invoice row. */
export function handleIssueInvoice(invoiceId: number): Promise<void> {
  return runInvoiceStep("isIssuingInvoices", async () => {
    await invokeCommand("issue_invoice", { invoiceId });
    return info("Fatura belgeye çevrildi.");
  });
}

export function handleIssueDrafts(): Promise<void> {
  return runInvoiceStep("isIssuingInvoices", async () =>
    batchNotice(await invokeCommand("issue_draft_invoices", { limit: INVOICE_BATCH_LIMIT })),
  );
}

/** "Gönder" of an invoice row. */
export function handleSubmitInvoice(invoiceId: number): Promise<void> {
  return runInvoiceStep("isSubmittingLinks", async () => {
    const sent = await invokeCommand("submit_invoice_to_marketplace", { invoiceId });
    return info(submittedLinkMessage(sent));
  });
}

export function handleSubmitLinks(): Promise<void> {
  return runInvoiceStep("isSubmittingLinks", async () =>
    batchNotice(
      await invokeCommand("submit_issued_invoices_to_marketplace", { limit: INVOICE_BATCH_LIMIT }),
    ),
  );
}
