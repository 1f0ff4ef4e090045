import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { xmlSourceRecord } from "../../../test/feedSourceFixtures";
import { failure, info } from "../../lib/notice";
import type { XmlSourceHealthReport } from "../../lib/records/feedSources";
import { frameStore, initialFrameState } from "../../lib/frame/frameState";
import { initialJobPanelState, jobPanelStore } from "../jobs";
import { initialProductListState, productListStore } from "../../lib/state/productListState";
import { feedSourceStore, initialFeedSourceState } from "../../lib/state/feedSourceState";
import { closeXmlSourceHealth, openXmlSourceHealth, runHealthAction } from "./healthActions";
import { healthStore, initialHealthState } from "./healthState";
import { handleEnqueueXmlPriceStockCheck, openXmlSourceProducts } from "./sourceActions";
import { initialXmlSourcesState, xmlSourcesStore } from "./xmlSourcesState";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
const source = xmlSourceRecord(5, { name: "Anka XML", supplier_name: "Anka Toptan" });

beforeEach(() => {
  backEnd = fakeBackEnd();
  feedSourceStore.update({ ...initialFeedSourceState(), xmlSources: [source] });
  xmlSourcesStore.update(initialXmlSourcesState());
  healthStore.update(initialHealthState());
  jobPanelStore.update(initialJobPanelState());
  productListStore.update(initialProductListState());
  frameStore.update(initialFrameState());
});

describe("queueing a check now", () => {
  it("names the queued job, then reloads the jobs and the lists", async () => {
    jobPanelStore.update({ lastJobMessage: info("eski") });
    const held = backEnd.hold("enqueue_import_xml_source");
    backEnd.answer("list_jobs", []);
    backEnd.answer("list_suppliers", []);
    backEnd.answer("list_xml_sources", [source]);
    const running = handleEnqueueXmlPriceStockCheck(5);
    expect(xmlSourcesStore.get().isEnqueueingXmlCheckSourceId).toBe(5);
    expect(jobPanelStore.get().lastJobMessage).toBeNull();
    held.resolve({ id: 41 });
    await running;
    expect(backEnd.commands()).toEqual(["enqueue_import_xml_source", "list_jobs", "list_suppliers", "list_xml_sources"]);
    expect(backEnd.calls[0].args).toEqual({ sourceId: 5 });
    expect(feedSourceStore.get().formMessage).toEqual(info("Anka XML fiyat/stok kontrolü kuyruğa alındı. Job #41"));
    expect(xmlSourcesStore.get().isEnqueueingXmlCheckSourceId).toBeNull();
  });

  it("shows the command's refusal", async () => {
    await handleEnqueueXmlPriceStockCheck(9);
    expect(feedSourceStore.get().formMessage).toEqual(failure("command enqueue_import_xml_source not found"));
    expect(xmlSourcesStore.get().isEnqueueingXmlCheckSourceId).toBeNull();
  });
});

describe("opening a source's products", () => {
  it.each([
    [null, "Anka XML ürünleri için ürün havuzu açıldı. Liste XML kaynak kaydı filtresine göre gösteriliyor."],
    [
      "stock_problem",
      "Anka XML ürünleri için ürün havuzu açıldı. Liste XML kaynak kaydı ve stok problemi filtresine göre gösteriliyor.",
    ],
    [
      "category_missing",
      "Anka XML ürünleri için ürün havuzu açıldı. Liste XML kaynak kaydı ve kategori eşleşmesi eksik filtresine göre gösteriliyor.",
    ],
  ])("with the issue %j", (issue, message) => {
    productListStore.update({
      filters: { search: "elbise", status: "active", marketplaceStatus: "published", xmlSource: null, issue: "x" },
    });
    openXmlSourceProducts(source, issue);
    expect(productListStore.get().filters).toEqual({
      search: "",
      status: "",
      marketplaceStatus: "",
      xmlSource: { id: 5, name: "Anka XML", supplier_name: "Anka Toptan" },
      issue: issue ?? "",
    });
    expect(frameStore.get().requestedView).toBe("products");
    expect(feedSourceStore.get().formMessage).toEqual(info(message));
  });
});

describe("the health panel", () => {
  const report = { xml_source_id: 5, product_count: 0 } as XmlSourceHealthReport;

  it("cannot be closed while its report loads, and shows the report", async () => {
    feedSourceStore.update({ formMessage: info("eski") });
    const held = backEnd.hold("get_xml_source_health_report");
    const opening = openXmlSourceHealth(source);
    expect(feedSourceStore.get().formMessage).toBeNull();
    closeXmlSourceHealth();
    expect(healthStore.get()).toMatchObject({ healthXmlSource: source, isLoadingXmlSourceHealth: true });
    held.resolve(report);
    await opening;
    expect(backEnd.calls[0].args).toEqual({ request: { xml_source_id: 5 } });
    expect(healthStore.get()).toMatchObject({ healthReport: report, isLoadingXmlSourceHealth: false });
    closeXmlSourceHealth();
    expect(healthStore.get()).toEqual(initialHealthState());
  });

  it("shows a failed report inside the panel, translated, and leaves the message line alone", async () => {
    backEnd.fail("get_xml_source_health_report", "no column found for name: catalog_ready_count");
    await openXmlSourceHealth(source);
    expect(healthStore.get().healthError).toMatch(/^XML adımı devam edemedi/);
    expect(feedSourceStore.get().formMessage).toBeNull();
  });

  it("keeps the newest opening when two answers cross", async () => {
    const first = backEnd.hold("get_xml_source_health_report");
    const second = backEnd.hold("get_xml_source_health_report");
    const other = xmlSourceRecord(6, { name: "Başka" });
    const opening = openXmlSourceHealth(source);
    const reopening = openXmlSourceHealth(other);
    second.resolve({ ...report, xml_source_id: 6 });
    await reopening;
    first.resolve(report);
    await opening;
    expect(healthStore.get()).toMatchObject({ healthXmlSource: other, healthReport: { xml_source_id: 6 } });
  });

  it("closes before an action leads on", async () => {
    healthStore.update({ healthXmlSource: source, healthReport: report });
    runHealthAction({ kind: "products", issue: "barcode_missing" });
    expect(healthStore.get()).toEqual(initialHealthState());
    expect(productListStore.get().filters.issue).toBe("barcode_missing");
  });
});
