import { findTheme, THEMES } from "../../lib/themes";
import type { ProfileDto } from "../../lib/records/profiles";

interface ProfileThemePickerProps {
  running: ProfileDto;
  isUpdating: boolean;
  onChoose: (themeKey: string) => void;
}

export function ProfileThemePicker({ running, isUpdating, onChoose }: ProfileThemePickerProps) {
  const chosenKey = running.theme_key || "default";
  return (
    <section className="profile-theme-panel" aria-label="Profil teması">
      <div className="profile-theme-head">
        <div>
          <span className="section-kicker">Profil görünümü</span>
          <strong>{running.name} için uygulama teması</strong>
          <p>
            Bu ayar profile özeldir; menü, zemin, kartlar ve ana vurgu renkleri birlikte değişir.
          </p>
        </div>
        <span className="profile-theme-current">
          {findTheme(running.theme_key)?.name ?? "Kalvento"}
        </span>
      </div>
      <div className="profile-theme-grid">
        {THEMES.map((theme) => (
          <button
            key={theme.key}
            type="button"
            className={`profile-theme-option${theme.key === chosenKey ? " active" : ""}`}
            aria-pressed={theme.key === chosenKey}
            disabled={isUpdating}
            onClick={() => onChoose(theme.key)}
          >
            <span className={`profile-theme-preview profile-theme-preview-${theme.key}`}>
              <span />
              <span />
            </span>
            <strong>{theme.name}</strong>
            <small>{theme.description}</small>
          </button>
        ))}
      </div>
    </section>
  );
}
