import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { xmlSourceRecord } from "../../../test/feedSourceFixtures";
import { failure, info } from "../../lib/notice";
import { initialProductListState, productListStore } from "../../lib/state/productListState";
import { initialPriceStockState, priceStockStore } from "../xml-price-stock";
import { feedSourceStore, initialFeedSourceState } from "../../lib/state/feedSourceState";
import { draftFromSource, policyRequest } from "./policyDraft";
import {
  confirmDeleteXmlSource,
  confirmDeleteXmlSourceProducts,
  handleSaveXmlMissingPolicy,
  requestDeleteXmlSource,
  requestDeleteXmlSourceProducts,
  requestEditXmlMissingPolicy,
} from "./sourceDialogActions";
import { initialSourceDialogState, sourceDialogStore, updatePolicyDraft } from "./sourceDialogState";
import { initialTemplateState, templateStore } from "./template/templateState";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
const source = xmlSourceRecord(4, { name: "Deniz XML", product_count: 12 });

beforeEach(() => {
  backEnd = fakeBackEnd();
  feedSourceStore.update({ ...initialFeedSourceState(), xmlSources: [source] });
  sourceDialogStore.update(initialSourceDialogState());
  templateStore.update(initialTemplateState());
  productListStore.update(initialProductListState());
  priceStockStore.update(initialPriceStockState());
  backEnd.answer("list_products", []);
  backEnd.answer("list_suppliers", []);
  backEnd.answer("list_xml_sources", [source]);
});

describe("the policy draft", () => {
  it("keeps a report-only source's stored switches and fills what is missing", () => {
    const stored = xmlSourceRecord(1, {
      missing_product_policy: "report_only",
      missing_send_stock_zero: 0,
      missing_auto_passive: 1,
      missing_drop_threshold_percent: 72.5,
      price_stock_update_policy: "",
      price_stock_check_enabled: 1,
    });
    expect(draftFromSource(stored)).toEqual({
      missing_product_policy: "report_only",
      missing_grace_days: "2",
      missing_drop_threshold_percent: "72.5",
      missing_send_stock_zero: false,
      missing_auto_passive: true,
      price_stock_update_policy: "auto_price_stock",
      price_stock_check_enabled: true,
      price_stock_check_interval_minutes: "240",
    });
  });

  it("sends numbers as numbers and an empty field as null", () => {
    const draft = { ...draftFromSource(source), missing_grace_days: "", missing_drop_threshold_percent: "12.5" };
    expect(policyRequest(4, draft)).toEqual({
      xml_source_id: 4,
      missing_product_policy: "passive_stock_zero_after_grace",
      missing_grace_days: null,
      missing_drop_threshold_percent: 12.5,
      missing_send_stock_zero: true,
      missing_auto_passive: true,
      price_stock_update_policy: "auto_price_stock",
      price_stock_check_enabled: false,
      price_stock_check_interval_minutes: 240,
    });
  });
});

describe("saving the policy", () => {
  it("replaces the listed source and closes the dialog", async () => {
    const saved = { ...source, price_stock_check_enabled: 1 };
    backEnd.answer("update_xml_source_missing_policy", saved);
    requestEditXmlMissingPolicy(source);
    updatePolicyDraft({ price_stock_check_enabled: true });
    await handleSaveXmlMissingPolicy();
    expect(backEnd.calls[0].args).toMatchObject({ request: { xml_source_id: 4, price_stock_check_enabled: true } });
    expect(feedSourceStore.get().xmlSources).toEqual([saved]);
    expect(sourceDialogStore.get()).toMatchObject({ policyXmlSource: null, isSavingMissingPolicy: false });
    expect(feedSourceStore.get().formMessage).toEqual(info("Eksik ürün politikası kaydedildi."));
  });

  it("keeps the dialog and its draft when the command refuses", async () => {
    backEnd.fail("update_xml_source_missing_policy", "Bekleme süresi 0 ile 30 gün arasında olmalı.");
    requestEditXmlMissingPolicy(source);
    updatePolicyDraft({ missing_grace_days: "45" });
    await handleSaveXmlMissingPolicy();
    expect(sourceDialogStore.get()).toMatchObject({
      policyXmlSource: source,
      missingPolicyDraft: { missing_grace_days: "45" },
      isSavingMissingPolicy: false,
    });
    expect(feedSourceStore.get().formMessage).toEqual(failure("Bekleme süresi 0 ile 30 gün arasında olmalı."));
  });
});

describe("deleting a source", () => {
  it.each([
    [true, 1, "XML şablonu ve 12 ürün silindi."],
    [false, 1, "XML şablonu silindi."],
    [false, 0, "XML şablonu bulunamadı."],
  ])("with products %s, %i row deleted: %s", async (withProducts, deleted, message) => {
    backEnd.answer("delete_products_by_xml_source", { deleted_count: 12 });
    backEnd.answer("delete_xml_source", { deleted_count: deleted });
    requestDeleteXmlSource(source);
    sourceDialogStore.update({ deleteXmlSourceProducts: withProducts });
    await confirmDeleteXmlSource();
    expect(backEnd.commands()).toEqual([
      ...(withProducts ? ["delete_products_by_xml_source", "list_products"] : []),
      "delete_xml_source",
      "list_suppliers",
      "list_xml_sources",
    ]);
    expect(backEnd.calls.find((call) => call.command === "delete_xml_source")?.args).toEqual({
      request: { id: 4, delete_products: withProducts },
    });
    expect(sourceDialogStore.get()).toMatchObject({ pendingDeleteXmlSource: null, deleteXmlSourceProducts: false });
    expect(feedSourceStore.get().formMessage).toEqual(info(message));
  });

  it("keeps the dialog open when the source delete fails after its products went", async () => {
    backEnd.answer("delete_products_by_xml_source", { deleted_count: 12 });
    backEnd.fail("delete_xml_source", "database is locked");
    requestDeleteXmlSource(source);
    sourceDialogStore.update({ deleteXmlSourceProducts: true });
    await confirmDeleteXmlSource();
    expect(backEnd.commands()).toEqual(["delete_products_by_xml_source", "list_products", "delete_xml_source"]);
    expect(sourceDialogStore.get()).toMatchObject({ pendingDeleteXmlSource: source, isDeletingXmlSource: false });
    expect(feedSourceStore.get().formMessage).toEqual(failure("database is locked"));
  });

  it("closes the template dialog of the deleted source and lets the pool show its kept products", async () => {
    backEnd.answer("delete_xml_source", { deleted_count: 1 });
    templateStore.update({ isOpen: true, currentSourceId: 4, waitingImportSourceId: 4 });
    productListStore.update(({ filters }) => ({
      filters: { ...filters, search: "tişört", xmlSource: { id: 4, name: "Deniz XML", supplier_name: null }, issue: "image_missing" },
    }));
    requestDeleteXmlSource(source);
    await confirmDeleteXmlSource();
    expect(templateStore.get()).toMatchObject({ isOpen: false, currentSourceId: null, waitingImportSourceId: null });
    expect(productListStore.get().filters).toMatchObject({ search: "tişört", xmlSource: null, issue: "" });
  });

  it.each([
    ["4", ""],
    ["7", "7"],
    ["", ""],
  ])("the price/stock report filtered on source %j keeps %j as its source", async (before, after) => {
    backEnd.answer("delete_xml_source", { deleted_count: 1 });
    priceStockStore.update({ sourceFilter: before, statusFilter: "failed" });
    requestDeleteXmlSource(source);
    await confirmDeleteXmlSource();
    expect(priceStockStore.get()).toMatchObject({ sourceFilter: after, statusFilter: "failed" });
  });

  it("deletes only the products from the delete-products dialog", async () => {
    backEnd.answer("delete_products_by_xml_source", { deleted_count: 1250 });
    requestDeleteXmlSourceProducts(source);
    await confirmDeleteXmlSourceProducts();
    expect(backEnd.commands()).toEqual([
      "delete_products_by_xml_source",
      "list_products",
      "list_suppliers",
      "list_xml_sources",
    ]);
    expect(sourceDialogStore.get().pendingDeleteXmlSourceProducts).toBeNull();
    expect(feedSourceStore.get().formMessage).toEqual(info("Deniz XML kaynağına ait 1.250 ürün silindi."));
  });
});
