import { WalletCards } from "lucide-react";
import type { MembershipProfilesOverview, ProfileDto } from "../../lib/records/profiles";
import { ProfileCreateForm } from "./ProfileCreateForm";
import { ProfileList } from "./ProfileList";
import { ProfileRestartBanner } from "./ProfileRestartBanner";
import { ProfileThemePicker } from "./ProfileThemePicker";
import { settingsProfiles } from "./settingsProfiles";

export interface ProfileTabProps {
  profileOverview: MembershipProfilesOverview | null;
  profileName: string;
  profileCatalogScope: string;
  profileMainCatalogProfileId: string;
  isCreatingProfile: boolean;
  activatingProfileId: number | null;
  deletingProfileId: number | null;
  updatingProfileThemeId: number | null;
  isRestartingApp: boolean;
  setProfileName: (name: string) => void;
  setProfileCatalogScope: (scope: string) => void;
  setProfileMainCatalogProfileId: (id: string) => void;
  handleCreateProfile: () => void;
  handleActivateProfile: (profileId: number) => void;
  handleUpdateProfileTheme: (profileId: number, themeKey: string) => void;
  handleDeleteProfile: (profile: ProfileDto) => void;
  handleRestartApplication: () => void;
}

export function ProfileTab(props: ProfileTabProps) {
  const { running, registryActive, switchPending, privateProfiles } = settingsProfiles(
    props.profileOverview,
  );
  return (
    <section className="panel wide profile-management-panel">
      <div className="panel-header compact">
        <div>
          <h2>Profil ve Üyelik</h2>
          <p>Profil ürün havuzu bağımsız olabilir veya ana katalogdan beslenebilir.</p>
        </div>
        <WalletCards className="status-icon" size={22} aria-hidden="true" />
      </div>
      <ProfileCreateForm
        privateProfiles={privateProfiles}
        profileName={props.profileName}
        profileCatalogScope={props.profileCatalogScope}
        profileMainCatalogProfileId={props.profileMainCatalogProfileId}
        isCreatingProfile={props.isCreatingProfile}
        setProfileName={props.setProfileName}
        setProfileCatalogScope={props.setProfileCatalogScope}
        setProfileMainCatalogProfileId={props.setProfileMainCatalogProfileId}
        handleCreateProfile={props.handleCreateProfile}
      />
      {running && (
        <ProfileThemePicker
          running={running}
          isUpdating={props.updatingProfileThemeId === running.id}
          onChoose={(key) => props.handleUpdateProfileTheme(running.id, key)}
        />
      )}
      {switchPending && running && registryActive && (
        <ProfileRestartBanner
          runningName={running.name}
          registryActiveName={registryActive.name}
          isRestartingApp={props.isRestartingApp}
          onRestart={props.handleRestartApplication}
        />
      )}
      <ProfileList
        overview={props.profileOverview}
        activatingProfileId={props.activatingProfileId}
        deletingProfileId={props.deletingProfileId}
        onActivate={props.handleActivateProfile}
        onDelete={props.handleDeleteProfile}
      />
    </section>
  );
}
