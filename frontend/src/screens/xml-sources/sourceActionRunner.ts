// What the button of a source's recommended action does.
import type { XmlSource } from "../../lib/records/feedSources";
import { openPriceStockReportForSource } from "../xml-price-stock";
import { openXmlSourceHealth } from "./healthActions";
import { handleImportXmlSource } from "./importActions";
import {
  followQueuedImports,
  followRunningImports,
  handleEnqueueXmlPriceStockCheck,
} from "./sourceActions";
import type { SourceAction } from "./sourceCardModel";
import { handleReviewXmlCatalog } from "./template/templateEntry";

export function runRecommendedAction(action: SourceAction, source: XmlSource): void {
  switch (action) {
    case "follow-jobs":
      followRunningImports();
      return;
    case "follow-queue":
      followQueuedImports();
      return;
    case "health":
      void openXmlSourceHealth(source);
      return;
    case "catalog":
      void handleReviewXmlCatalog(source);
      return;
    case "import":
      void handleImportXmlSource(source.id);
      return;
    case "price-stock":
      openPriceStockReportForSource(source.id);
      return;
    case "check":
      void handleEnqueueXmlPriceStockCheck(source.id);
      return;
  }
}
