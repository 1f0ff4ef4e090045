import { describe, expect, it } from "vitest";
import { xmlSourceRecord } from "../../../test/feedSourceFixtures";
import type { XmlSource } from "../../lib/records/feedSources";
import { actionButtonLabel, isActionDisabled, type ScreenBusy } from "./sourceCardFlags";
import { recommendedAction } from "./sourceCardModel";

const idle: ScreenBusy = {
  isAnalyzing: false,
  isImportingSourceId: null,
  isEnqueueingXmlCheckSourceId: null,
  isLoadingXmlSourceHealth: false,
  isSavingMissingPolicy: false,
  isDeleting: false,
  isAutoJobWorkerEnabled: false,
};

const ready = xmlSourceRecord(1, { product_count: 4 });
const flags = (source: XmlSource, busy: Partial<ScreenBusy>) => {
  const state = { ...idle, ...busy };
  const action = recommendedAction(source, state.isAutoJobWorkerEnabled);
  return [isActionDisabled(action, source, state), actionButtonLabel(action, source, state)];
};

describe("the recommended action's button", () => {
  it.each([
    ["a ready source", ready, {}, [false, "Şimdi Kontrol Et"]],
    ["its check being queued", ready, { isEnqueueingXmlCheckSourceId: 1 }, [true, "Kuyruğa alınıyor"]],
    ["another source's check being queued", ready, { isEnqueueingXmlCheckSourceId: 2 }, [false, "Şimdi Kontrol Et"]],
    ["an inactive source", xmlSourceRecord(1, { product_count: 4, is_active: 0 }), {}, [true, "Şimdi Kontrol Et"]],
    ["its own import running", xmlSourceRecord(1), { isImportingSourceId: 1 }, [true, "Ürünleri Aktar"]],
    ["another import running", xmlSourceRecord(1), { isImportingSourceId: 2 }, [false, "Ürünleri Aktar"]],
    ["a health report loading", xmlSourceRecord(1, { last_import_status: "failed" }), { isLoadingXmlSourceHealth: true }, [true, "Sorunları İncele"]],
    ["an analysis running", xmlSourceRecord(1, { catalog_pending_count: 2, product_count: 2 }), { isAnalyzing: true }, [true, "Eşleştirmeleri Tamamla"]],
    ["a running import job", xmlSourceRecord(1, { active_import_job_count: 1, active_import_job_status: "running" }), { isAnalyzing: true, isImportingSourceId: 1 }, [false, "İşlem durumunu takip et"]],
    ["a queued import job", xmlSourceRecord(1, { active_import_job_count: 1, active_import_job_status: "pending" }), { isAnalyzing: true }, [false, "Bekleyen işi göster"]],
  ])("%s", (_, source, busy, expected) => {
    expect(flags(source, busy)).toEqual(expected);
  });
});
