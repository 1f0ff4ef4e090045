// What the export screen offers the rest of the page: its view.
export { ExportView } from "./ExportView";
