import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { job } from "../../../test/productFixtures";
import { failure, info } from "../../lib/notice";
import type { InvoiceProviderAccountDto } from "../../lib/records/invoiceProviders";
import { frameStore } from "../../lib/frame/frameState";
import {
  handleCreatePendingDrafts,
  handleImportOrders,
  handleIssueInvoice,
  handleQueueWorkflow,
  handleSubmitLinks,
} from "./orderActions";
import { showOrderDetail } from "./orderDetail";
import { initialOrdersState, ordersStore } from "./ordersState";
import { editProviderAccount, handleSaveProviderAccount, updateProviderForm } from "./providerActions";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;

beforeEach(() => {
  backEnd = fakeBackEnd();
  backEnd.answer("orders_invoices_overview", { order_count: 3, recent_orders: [], recent_invoices: [] });
  ordersStore.update(initialOrdersState());
  frameStore.update({ orderImportProgress: null });
});

afterEach(() => {
  vi.unstubAllGlobals();
});

const message = () => ordersStore.get().message;

describe("the order import", () => {
  it("sends the clamped options, shows the start state, then the result, and reloads", async () => {
    ordersStore.update({ daysBack: "30", importLimit: "" });
    const held = backEnd.hold("import_marketplace_orders");
    const running = handleImportOrders();
    await Promise.resolve();
    expect(backEnd.calls[0]).toEqual({
      command: "import_marketplace_orders",
      args: { request: { days_back: 30, limit: 1, status: null } },
    });
    expect(frameStore.get().orderImportProgress).toMatchObject({ phase: "start", current: 0, total: 1 });
    expect(ordersStore.get().isImportingOrders).toBe(true);
    held.resolve({ marketplace_count: 2, order_count: 0, item_count: 0, message: "2 aktif pazaryeri hesabından 0 sipariş ve 0 kalem içeri alındı." });
    await running;
    expect(message()).toEqual(info("2 aktif pazaryeri hesabından 0 sipariş ve 0 kalem içeri alındı. Pazaryeri: 2"));
    expect(frameStore.get().orderImportProgress).toEqual({
      phase: "complete",
      message: "2 aktif pazaryeri hesabından 0 sipariş ve 0 kalem içeri alındı.",
      current: 0,
      total: 1,
      percent: 100,
    });
    expect(ordersStore.get()).toMatchObject({ isImportingOrders: false, overview: { order_count: 3 } });
  });

  it("shows a failure in the card and the message line", async () => {
    backEnd.fail("import_marketplace_orders", "HTTP 500 Internal Server Error");
    await handleImportOrders();
    expect(frameStore.get().orderImportProgress).toEqual({
      phase: "failed",
      message: "HTTP 500 Internal Server Error",
      current: 0,
      total: 1,
      percent: 0,
    });
    expect(message()).toEqual(failure("HTTP 500 Internal Server Error"));
    expect(ordersStore.get().isImportingOrders).toBe(false);
  });

  it("does nothing while the screen is busy", async () => {
    ordersStore.update({ isLoadingOverview: true });
    await handleImportOrders();
    ordersStore.update({ isLoadingOverview: false, isIssuingInvoices: true });
    await handleSubmitLinks();
    expect(backEnd.calls).toEqual([]);
  });
});

describe("the invoice steps", () => {
  it("reports a batch with its skipped count and reloads the overview, also after a failure", async () => {
    backEnd.answer("create_invoice_drafts_for_pending_orders", { created_count: 2, skipped_count: 1, message: "2 fatura taslağı oluşturuldu.", drafts: [] });
    await handleCreatePendingDrafts();
    expect(backEnd.calls[0]).toEqual({ command: "create_invoice_drafts_for_pending_orders", args: { limit: 25 } });
    expect(message()).toEqual(info("2 fatura taslağı oluşturuldu. Atlanan: 1"));
    expect(backEnd.commands()).toEqual(["create_invoice_drafts_for_pending_orders", "orders_invoices_overview"]);
    backEnd.calls.length = 0;
    backEnd.fail("issue_invoice", "efinans fatura sağlayıcı adapter'ı henüz uygulanmadı.");
    await handleIssueInvoice(7);
    expect(message()).toEqual(failure("efinans fatura sağlayıcı adapter'ı henüz uygulanmadı."));
    expect(backEnd.commands()).toEqual(["issue_invoice", "orders_invoices_overview"]);
    expect(ordersStore.get().isIssuingInvoices).toBe(false);
  });

  it("lists the queued workflow in run order and reloads the job list", async () => {
    backEnd.answer("list_jobs", []);
    backEnd.answer("enqueue_orders_invoice_workflow", [
      job(12, { limit: 25 }, { job_type: "import_orders", priority: 80 }),
      job(13, { limit: 25 }, { job_type: "create_invoice_drafts", priority: 81 }),
    ]);
    await handleQueueWorkflow();
    expect(backEnd.calls).toEqual([
      { command: "enqueue_orders_invoice_workflow", args: { limit: 25 } },
      { command: "list_jobs", args: {} },
    ]);
    expect(message()).toEqual(
      info("2 Sipariş/Fatura job kuyruğa alındı: 1. Pazaryeri Sipariş Import (#12) → 2. Fatura Taslakları (#13)"),
    );
  });
});

describe("the order detail", () => {
  it("drops a load that a newer selection overtook", async () => {
    vi.stubGlobal("window", { location: { search: "?token=t" } });
    const first = backEnd.hold("marketplace_order_detail");
    const second = backEnd.hold("marketplace_order_detail");
    const firstLoad = showOrderDetail(1);
    const secondLoad = showOrderDetail(2);
    expect(ordersStore.get()).toMatchObject({ detailOrderId: 2, isLoadingDetail: true });
    second.resolve({ id: 2, items: [], readiness_messages: [] });
    await secondLoad;
    first.resolve({ id: 1, items: [], readiness_messages: [] });
    await firstLoad;
    expect(ordersStore.get()).toMatchObject({ detail: { id: 2 }, isLoadingDetail: false });
    await showOrderDetail(2);
    expect(backEnd.commands()).toHaveLength(2);
  });

  it("shows a failed load's text and clears the detail when nothing is selected", async () => {
    vi.stubGlobal("window", { location: { search: "?token=t" } });
    backEnd.fail("marketplace_order_detail", "Sipariş bulunamadı.");
    await showOrderDetail(5);
    expect(ordersStore.get()).toMatchObject({ detail: null, detailError: "Sipariş bulunamadı." });
    await showOrderDetail(null);
    expect(ordersStore.get()).toMatchObject({ detailOrderId: null, detail: null, detailError: null });
  });
});

describe("the provider form", () => {
  const account: InvoiceProviderAccountDto = {
    id: 4,
    provider_code: "logo",
    name: "Logo Hesabı",
    credentials_encrypted: "keychain",
    settings: null,
    is_active: 0,
    created_at: "2026-03-01T09:30:00+00:00",
    updated_at: "2026-03-01T09:30:00+00:00",
  };

  it("keeps the stored credentials when an edited account is saved with a blank field", async () => {
    editProviderAccount(account);
    expect(message()).toEqual(info("Düzenleniyor: Logo Hesabı"));
    expect(ordersStore.get().providerForm).toEqual({
      editingId: 4,
      providerCode: "logo",
      name: "Logo Hesabı",
      credentials: "",
      settings: "{}",
      isActive: false,
    });
    updateProviderForm({ credentials: "   ", settings: '{"mode":"stub"}' });
    backEnd.answer("save_invoice_provider_account", [account]);
    await handleSaveProviderAccount();
    expect(backEnd.calls[0].args).toEqual({
      request: { id: 4, provider_code: "logo", name: "Logo Hesabı", credentials: null, settings: '{"mode":"stub"}', is_active: false },
    });
    expect(message()).toEqual(info("Fatura sağlayıcı hesabı güncellendi."));
    expect(ordersStore.get()).toMatchObject({ providerAccounts: [account], providerForm: { editingId: null, providerCode: "mock_provider" } });
  });

  it("sends a new account's credentials template and shows a refusal", async () => {
    updateProviderForm({ providerCode: "logo", name: "Yeni" });
    backEnd.fail("save_invoice_provider_account", "Credential JSON.api_key bos olamaz.");
    await handleSaveProviderAccount();
    expect(backEnd.calls[0].args).toMatchObject({
      request: { id: null, credentials: '{\n  "api_key": "",\n  "api_secret": ""\n}', settings: '{\n  "mode": "stub"\n}', is_active: true },
    });
    expect(message()).toEqual(failure("Credential JSON.api_key bos olamaz."));
    expect(ordersStore.get().providerForm.name).toBe("Yeni");
  });
});
