// Queueing products for publishing. The publish commands accept only a product whose stored
// readiness is "ready", and only a readiness check stores one: each product is therefore checked
// first, one after another, and then queued. A blocked product is refused by the command with
// its gaps; a product whose check fails is reported with the check's error.
import { errorText } from "./inputError";
import { invokeCommand } from "./ipc";
import type {
  EnqueuePublishProductFailure,
  EnqueuePublishProductsBatchResult,
  QueuedJob,
} from "./records/jobs";

function checkReadiness(productId: number, marketplaceId: number) {
  return invokeCommand("check_product_readiness", {
    request: { product_id: productId, marketplace_id: marketplaceId },
  });
}

/** Checks one product and queues it; rejects with the check's or the command's error text. */
export async function checkAndEnqueuePublish(
  productId: number,
  marketplaceId: number,
): Promise<QueuedJob> {
  await checkReadiness(productId, marketplaceId);
  return invokeCommand("enqueue_publish_product", { productId, marketplaceId });
}

/**
 * Checks each product and queues those checked in one batch. The answer counts every requested
 * product: a failed check is one more failure beside the batch's own, in product id order.
 */
export async function checkAndEnqueuePublishBatch(
  productIds: readonly number[],
  marketplaceId: number,
): Promise<EnqueuePublishProductsBatchResult> {
  const distinct = [...new Set(productIds)].sort((a, b) => a - b);
  const checked: number[] = [];
  const checkFailures: EnqueuePublishProductFailure[] = [];
  for (const productId of distinct) {
    try {
      await checkReadiness(productId, marketplaceId);
      checked.push(productId);
    } catch (error) {
      checkFailures.push({ product_id: productId, error: errorText(error) });
    }
  }
  // With nothing checked the batch is not sent, unless nothing was asked for at all: then the
  // command's own refusal is the answer.
  const batch =
    checked.length > 0 || distinct.length === 0
      ? await invokeCommand("enqueue_publish_products_batch", {
          request: { product_ids: checked, marketplace_id: marketplaceId },
        })
      : { requested_count: 0, queued_count: 0, failed_count: 0, job_ids: [], failures: [] };
  const failures = [...batch.failures, ...checkFailures].sort((a, b) => a.product_id - b.product_id);
  return {
    requested_count: batch.requested_count + checkFailures.length,
    queued_count: batch.queued_count,
    failed_count: failures.length,
    job_ids: batch.job_ids,
    failures,
  };
}

/** The first five refused products, each as "#id", after ": "; empty without any. */
export function failedProductList(result: EnqueuePublishProductsBatchResult): string {
  if (result.failures.length === 0) return "";
  return `: ${result.failures
    .slice(0, 5)
    .map((failure) => `#${failure.product_id}`)
    .join(", ")}`;
}
