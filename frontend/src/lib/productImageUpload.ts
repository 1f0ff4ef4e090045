// Uploading a product image chosen on this computer to the image CDN. Every image field that offers
// a file chooser (manual entry, product edit, variant form) sends the file the same way.
import { invokeCommand } from "./ipc";

/** The file types the image choosers accept. */
export const PRODUCT_IMAGE_ACCEPT = "image/jpeg,image/png,image/webp";

export const IMAGE_UPLOADED_MESSAGE = "Görsel Bunny.net üzerine yüklendi.";

/** The part of a chosen file that the upload reads. */
export type ChosenFile = Pick<File, "name" | "type" | "arrayBuffer">;

/** Sends the whole file and answers the public address under which the CDN serves it. */
export async function uploadProductImage(file: ChosenFile): Promise<string> {
  const bytes = Array.from(new Uint8Array(await file.arrayBuffer()));
  const result = await invokeCommand("upload_product_image_to_bunny", {
    request: { file_name: file.name, content_type: file.type === "" ? null : file.type, bytes },
  });
  return result.image_url;
}
