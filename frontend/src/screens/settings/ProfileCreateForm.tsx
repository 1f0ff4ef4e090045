import { Plus } from "lucide-react";
import type { FormEvent } from "react";
import { formatCount } from "../../lib/numberFormat";
import type { ProfileDto } from "../../lib/records/profiles";

interface ProfileCreateFormProps {
  privateProfiles: ProfileDto[];
  profileName: string;
  profileCatalogScope: string;
  profileMainCatalogProfileId: string;
  isCreatingProfile: boolean;
  setProfileName: (name: string) => void;
  setProfileCatalogScope: (scope: string) => void;
  setProfileMainCatalogProfileId: (id: string) => void;
  handleCreateProfile: () => void;
}

const SCOPES = [
  {
    scope: "private",
    title: "Kendi ürün havuzu",
    text: "XML ve katalog yönetimi bu profilde yapılır.",
  },
  {
    scope: "main_catalog",
    title: "Ana katalogdan kullan",
    text: "Ürün ana verisi merkezden gelir; pazaryeri işlemleri bu profilde kalır.",
  },
] as const;

export function ProfileCreateForm(props: ProfileCreateFormProps) {
  const { privateProfiles, profileCatalogScope, profileMainCatalogProfileId } = props;

  const chooseScope = (scope: string) => {
    props.setProfileCatalogScope(scope);
    if (scope === "private") props.setProfileMainCatalogProfileId("");
    else if (profileMainCatalogProfileId === "" && privateProfiles[0]) {
      props.setProfileMainCatalogProfileId(String(privateProfiles[0].id));
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.handleCreateProfile();
  };

  return (
    <form
      className={`profile-create-row${profileCatalogScope === "main_catalog" ? " with-picker" : ""}`}
      onSubmit={submit}
    >
      <div className="profile-create-text">
        <strong>Yeni çalışma profili oluştur</strong>
        <span>
          Ürün kaynağını oluştururken seçin. Ana katalog modunda bu profil XML, marka, kategori ve
          seçenek yönetemez; kendi pazaryeri hesaplarını yönetir.
        </span>
      </div>
      <label>
        Yeni profil adı
        <input
          value={props.profileName}
          placeholder="Örn. Ana Mağaza, Outlet, Müşteri A"
          onChange={(event) => props.setProfileName(event.target.value)}
        />
      </label>
      <div className="profile-catalog-scope" role="radiogroup" aria-label="Ürün havuzu modu">
        {SCOPES.map(({ scope, title, text }) => (
          <button
            key={scope}
            type="button"
            role="radio"
            aria-checked={profileCatalogScope === scope}
            className={profileCatalogScope === scope ? "choice-option active" : "choice-option"}
            onClick={() => chooseScope(scope)}
          >
            <strong>{title}</strong>
            <span>{text}</span>
          </button>
        ))}
      </div>
      {profileCatalogScope === "main_catalog" && (
        <div className="profile-main-catalog-picker">
          <label>
            Kullanılacak ürün havuzu
            <select
              value={privateProfiles.length > 0 ? profileMainCatalogProfileId : ""}
              disabled={privateProfiles.length === 0}
              onChange={(event) => props.setProfileMainCatalogProfileId(event.target.value)}
            >
              {privateProfiles.length === 0 ? (
                <option value="">Önce kendi ürün havuzu olan profil oluşturun</option>
              ) : (
                privateProfiles.map((profile) => (
                  <option key={profile.id} value={String(profile.id)}>
                    {`${profile.name} · ${formatCount(profile.product_count)} ürün`}
                  </option>
                ))
              )}
            </select>
          </label>
          <small>Bu kaynak profil oluşturulduktan sonra değiştirilemez.</small>
        </div>
      )}
      <button
        type="submit"
        className="primary-action form-action"
        disabled={props.isCreatingProfile}
      >
        <Plus size={18} aria-hidden="true" />
        {props.isCreatingProfile ? "Oluşturuluyor" : "Profil Oluştur"}
      </button>
    </form>
  );
}
