import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../test/fakeBackEnd";
import { checkAndEnqueuePublish, checkAndEnqueuePublishBatch } from "./publishEnqueue";

vi.mock("./ipc");

let backEnd: FakeBackEnd;

beforeEach(() => {
  backEnd = fakeBackEnd();
});

const checked = (productId: number) => ({
  command: "check_product_readiness",
  args: { request: { product_id: productId, marketplace_id: 7 } },
});

describe("queueing for publishing", () => {
  it("checks one product before queueing it", async () => {
    backEnd.answer("check_product_readiness", { status: "ready", missing_fields: [] });
    backEnd.answer("enqueue_publish_product", { id: 41 });
    expect(await checkAndEnqueuePublish(5, 7)).toEqual({ id: 41 });
    expect(backEnd.calls).toEqual([
      checked(5),
      { command: "enqueue_publish_product", args: { productId: 5, marketplaceId: 7 } },
    ]);
  });

  it("queues nothing when the check fails", async () => {
    backEnd.fail("check_product_readiness", "no rows returned by a query that expected to return at least one row");
    await expect(checkAndEnqueuePublish(5, 7)).rejects.toBe(
      "no rows returned by a query that expected to return at least one row",
    );
    expect(backEnd.commands()).toEqual(["check_product_readiness"]);
  });

  it("checks each product in turn, then sends those checked in one batch", async () => {
    backEnd.answer("check_product_readiness", ({ request }: Record<string, unknown>) => {
      if ((request as { product_id: number }).product_id === 3) throw "Kontrol hatası";
      return { status: "ready", missing_fields: [] };
    });
    backEnd.answer("enqueue_publish_products_batch", {
      requested_count: 2,
      queued_count: 1,
      failed_count: 1,
      job_ids: [90],
      failures: [{ product_id: 9, error: 'Ürün gönderime hazır değil: ["Kaynak marka eksik."]' }],
    });
    const result = await checkAndEnqueuePublishBatch([9, 3, 1, 9], 7);
    expect(backEnd.calls).toEqual([
      checked(1),
      checked(3),
      checked(9),
      {
        command: "enqueue_publish_products_batch",
        args: { request: { product_ids: [1, 9], marketplace_id: 7 } },
      },
    ]);
    expect(result).toEqual({
      requested_count: 3,
      queued_count: 1,
      failed_count: 2,
      job_ids: [90],
      failures: [
        { product_id: 3, error: "Kontrol hatası" },
        { product_id: 9, error: 'Ürün gönderime hazır değil: ["Kaynak marka eksik."]' },
      ],
    });
  });

  it("sends no batch when every check failed", async () => {
    backEnd.fail("check_product_readiness", "Bağlı ana katalog profili bulunamadı.");
    const result = await checkAndEnqueuePublishBatch([2, 1], 7);
    expect(backEnd.commands()).toEqual(["check_product_readiness", "check_product_readiness"]);
    expect(result).toMatchObject({ requested_count: 2, queued_count: 0, failed_count: 2, job_ids: [] });
  });

  it("leaves an empty request to the command's own refusal", async () => {
    backEnd.fail("enqueue_publish_products_batch", "Kuyruğa alınacak ürün seçilmedi.");
    await expect(checkAndEnqueuePublishBatch([], 7)).rejects.toBe("Kuyruğa alınacak ürün seçilmedi.");
  });
});
