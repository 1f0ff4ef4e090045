import { CloudUpload, Save } from "lucide-react";
import type { FormEvent } from "react";

export interface StorageTabProps {
  bunnyStorageZone: string;
  bunnyStorageRegion: string;
  bunnyPullZoneUrl: string;
  bunnyAccessKey: string;
  bunnyHasAccessKey: boolean;
  isSavingBunnySettings: boolean;
  setBunnyStorageZone: (value: string) => void;
  setBunnyStorageRegion: (value: string) => void;
  setBunnyPullZoneUrl: (value: string) => void;
  setBunnyAccessKey: (value: string) => void;
  handleSaveBunnySettings: () => void;
}

/** The image CDN settings of the running profile; the stored access key is never shown. */
export function StorageTab(props: StorageTabProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.handleSaveBunnySettings();
  };
  return (
    <form className="panel wide form-panel storage-settings-panel" onSubmit={submit}>
      <div className="panel-header compact">
        <div>
          <h2>Bunny.net Görsel Depolama</h2>
          <p>Bilgisayardan yüklenen ürün görselleri bu storage zone'a aktarılır.</p>
        </div>
        <CloudUpload className="status-icon" size={22} aria-hidden="true" />
      </div>
      <div className="settings-grid">
        <label>
          Storage zone
          <input
            value={props.bunnyStorageZone}
            placeholder="kalvento"
            required
            onChange={(event) => props.setBunnyStorageZone(event.target.value)}
          />
        </label>
        <label>
          Storage region
          <input
            value={props.bunnyStorageRegion}
            placeholder="Frankfurt için boş bırakın"
            onChange={(event) => props.setBunnyStorageRegion(event.target.value)}
          />
        </label>
        <label className="wide-field">
          Pull zone / CDN URL
          <input
            value={props.bunnyPullZoneUrl}
            placeholder="https://kalvento.b-cdn.net"
            required
            onChange={(event) => props.setBunnyPullZoneUrl(event.target.value)}
          />
        </label>
        <label className="wide-field">
          Access key
          <input
            type="password"
            value={props.bunnyAccessKey}
            autoComplete="new-password"
            placeholder={
              props.bunnyHasAccessKey
                ? "Boş bırakırsanız mevcut keychain kaydı korunur."
                : "Bunny Access Key"
            }
            onChange={(event) => props.setBunnyAccessKey(event.target.value)}
          />
        </label>
      </div>
      <div className="form-footer">
        <span className="form-message">
          {props.bunnyHasAccessKey
            ? "Access key keychain içinde kayıtlı."
            : "Access key henüz kayıtlı değil."}
        </span>
        <button type="submit" className="primary-action" disabled={props.isSavingBunnySettings}>
          <Save size={18} aria-hidden="true" />
          {props.isSavingBunnySettings ? "Kaydediliyor" : "Kaydet"}
        </button>
      </div>
    </form>
  );
}
