import { describe, expect, it } from "vitest";
import { orderInvoiceLabel, orderInvoiceTone, submissionText, submittedLinkMessage } from "./invoiceMarks";

describe("an invoice link that was only prepared", () => {
  it.each([
    ["submitted", true, "Link hazırlandı (canlı mod kapalı)", "warning"],
    ["submitted", false, "Pazaryerine gönderildi", "success"],
    ["issued", true, "Belge oluştu", "success"],
    ["pending", false, "Fatura bekliyor", "pending"],
  ] as const)("an order %s (prepared: %s) reads %s", (status, prepared, label, tone) => {
    const order = { invoice_status: status, invoice_link_prepared_locally: prepared };
    expect(orderInvoiceLabel(order)).toBe(label);
    expect(orderInvoiceTone(order)).toBe(tone);
  });

  it.each([
    [{ marketplace_submission_status: "submitted", link_prepared_locally: true }, "Hazırlandı, gönderilmedi (canlı mod kapalı)"],
    [{ marketplace_submission_status: "submitted", link_prepared_locally: false }, "Pazaryerine gönderildi"],
    [{ marketplace_submission_status: "not_submitted", link_prepared_locally: false }, "Gönderilmedi"],
    [{ marketplace_submission_status: "failed", link_prepared_locally: false }, "Gönderim hatalı"],
    [{ marketplace_submission_status: null, link_prepared_locally: false }, "-"],
  ])("the invoice row's submission column for %j reads %s", (invoice, text) => {
    expect(submissionText(invoice)).toBe(text);
  });

  it("the message after one send says whether the link left", () => {
    expect(submittedLinkMessage({ link_prepared_locally: true })).toBe(
      "Fatura linki hazırlandı; canlı gönderim kapalı olduğu için pazaryerine gönderilmedi.",
    );
    expect(submittedLinkMessage({ link_prepared_locally: false })).toBe("Fatura linki pazaryerine gönderildi.");
  });
});
