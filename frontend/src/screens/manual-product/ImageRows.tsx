import { CloudUpload, Plus, Trash2 } from "lucide-react";
import type { ChangeEvent } from "react";
import { type ChosenFile, PRODUCT_IMAGE_ACCEPT } from "../../lib/productImageUpload";

interface ImageRowsProps {
  rows: string[];
  uploadingIndex: number | null;
  onAdd: () => void;
  onChange: (index: number, url: string) => void;
  onRemove: (index: number) => void;
  onFile: (index: number, file: ChosenFile) => void;
}

/** The product's image addresses: typed, or filled by uploading a file to the image CDN. */
export function ImageRows(props: ImageRowsProps) {
  const { rows, uploadingIndex, onAdd, onChange, onRemove, onFile } = props;
  const isUploading = uploadingIndex !== null;
  const chooseFile = (index: number) => (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Cleared at once, so choosing the same file again is seen as a new choice.
    event.target.value = "";
    if (file) onFile(index, file);
  };
  return (
    <div className="manual-images">
      <div className="manual-section-head">
        <strong>Ürün Görselleri</strong>
        <button type="button" className="small-action" onClick={onAdd}>
          <Plus size={15} aria-hidden="true" />
          Görsel Ekle
        </button>
      </div>
      {rows.map((url, index) => (
        <div className="manual-image-row" key={index}>
          <input
            value={url}
            placeholder="https://..."
            onChange={(event) => onChange(index, event.target.value)}
          />
          <label
            className={`small-action neutral file-chooser manual-file-chooser${isUploading ? " disabled" : ""}`}
          >
            <CloudUpload size={16} aria-hidden="true" />
            {uploadingIndex === index ? "Yükleniyor" : "Dosya"}
            <input
              type="file"
              accept={PRODUCT_IMAGE_ACCEPT}
              disabled={isUploading}
              onChange={chooseFile(index)}
            />
          </label>
          <button
            type="button"
            className="small-action danger manual-image-remove"
            title="Görsel satırını sil"
            aria-label="Görsel satırını sil"
            disabled={rows.length === 1 && url === ""}
            onClick={() => onRemove(index)}
          >
            <Trash2 size={16} aria-hidden="true" />
          </button>
        </div>
      ))}
    </div>
  );
}
