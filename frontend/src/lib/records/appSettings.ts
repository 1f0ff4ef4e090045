// The image CDN's settings and the product image upload.

export interface BunnySettingsDto {
  storage_zone: string;
  storage_region: string | null;
  pull_zone_url: string;
  has_access_key: boolean;
}

/** The access key goes only this way: the stored one is never sent back. */
export interface SaveBunnySettingsRequest {
  storage_zone: string;
  storage_region: string | null;
  pull_zone_url: string;
  access_key: string | null;
}

export interface UploadProductImageRequest {
  file_name: string;
  content_type: string | null;
  /** The file's bytes, one number each. */
  bytes: number[];
}

export interface UploadProductImageResult {
  image_url: string;
}
