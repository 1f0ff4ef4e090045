// What the publication management screen offers the rest of the page: its view, loader and reset.
export { loadPublicationMatrix } from "./publicationActions";
export { PublicationManagementScreen } from "./PublicationManagementScreen";
export { resetPublications } from "./publicationsState";
