import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { overview, profile } from "../../../test/profileFixtures";
import { frameStore, initialFrameState } from "../../lib/frame/frameState";
import {
  handleActivateProfile,
  handleCancelDeleteProfile,
  handleConfirmDeleteProfile,
  handleCreateProfile,
  handleDeleteProfile,
  handleUpdateProfileTheme,
} from "./profileActions";
import { initialSettingsState, settingsStore } from "./settingsState";
import { failure, info } from "../../lib/notice";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
/** The frame's overview and message line with the profile area's own state. */
const state = () => ({ ...frameStore.get(), ...settingsStore.get() });
const running = profile(1, { is_active: 1, name: "Ana Profil" });
const other = profile(2, { name: "Outlet" });
const current = overview([running, other], running);

beforeEach(() => {
  backEnd = fakeBackEnd();
  frameStore.update({ ...initialFrameState(), profileOverview: current });
  settingsStore.update(initialSettingsState());
});

describe("creating a profile", () => {
  it("refuses a main-catalog profile without its main catalog before calling anything", async () => {
    settingsStore.update({ profileName: "Outlet", profileCatalogScope: "main_catalog" });
    await handleCreateProfile();
    expect(backEnd.calls).toEqual([]);
    expect(state().profileMessage).toEqual(
      failure("Ana katalogdan kullanmak için ürün havuzu olan bir profil seçmelisiniz."),
    );
  });

  it("sends the draft, takes the new overview and resets the drafts", async () => {
    const created = overview([running, other, profile(3)], running);
    backEnd.answer("create_profile", created);
    settingsStore.update({ profileName: " Yeni ", profileCatalogScope: "main_catalog", profileMainCatalogProfileId: "1" });
    await handleCreateProfile();
    expect(backEnd.calls[0].args).toEqual({
      request: { name: " Yeni ", catalog_scope: "main_catalog", main_catalog_profile_id: 1 },
    });
    expect(state()).toMatchObject({
      profileOverview: created,
      profileName: "",
      profileCatalogScope: "private",
      profileMainCatalogProfileId: "",
      isCreatingProfile: false,
      profileMessage: info("Profil oluşturuldu. İsterseniz bu profili aktif profil olarak seçebilirsiniz."),
    });
  });

  it("keeps the drafts and shows the back end's text on failure", async () => {
    backEnd.fail("create_profile", "Profil adı zorunlu.");
    settingsStore.update({ profileName: "" });
    await handleCreateProfile();
    expect(backEnd.calls[0].args).toEqual({ request: { name: "", catalog_scope: "private", main_catalog_profile_id: null } });
    expect(state()).toMatchObject({ profileMessage: failure("Profil adı zorunlu."), isCreatingProfile: false });
  });
});

describe("switching and theming", () => {
  it("reloads the overview after a switch and shows the switch's message", async () => {
    const switched = overview([{ ...running, is_active: 0 }, { ...other, is_active: 1 }], other);
    backEnd.answer("activate_profile", { profile: other, requires_restart: false, message: "Profil değiştirildi. Yeni çalışma alanı hazır." });
    backEnd.answer("list_membership_profiles", switched);
    await handleActivateProfile(2);
    expect(backEnd.commands()).toEqual(["activate_profile", "list_membership_profiles"]);
    expect(backEnd.calls[0].args).toEqual({ request: { profile_id: 2 } });
    expect(state()).toMatchObject({
      profileOverview: switched,
      activatingProfileId: null,
      profileMessage: info("Profil değiştirildi. Yeni çalışma alanı hazır."),
    });
  });

  it("saves a theme and reports it", async () => {
    const themed = overview([{ ...running, theme_key: "rose" }, other], running);
    backEnd.answer("update_profile_theme", themed);
    await handleUpdateProfileTheme(1, "rose");
    expect(backEnd.calls[0].args).toEqual({ request: { profile_id: 1, theme_key: "rose" } });
    expect(state()).toMatchObject({ profileOverview: themed, updatingProfileThemeId: null, profileMessage: info("Profil teması kaydedildi.") });
  });
});

describe("deleting a profile", () => {
  it("refuses the running or registry-active profile", () => {
    handleDeleteProfile(running);
    expect(state()).toMatchObject({
      deleteProfileCandidate: null,
      profileMessage: failure(
        "Ana Profil profili şu anda kullanılan profil olduğu için silinemez. Önce başka bir profili aktif hale getirin.",
      ),
    });
  });

  it("asks first, and cancelling leaves the message line alone", () => {
    handleDeleteProfile(other);
    expect(state()).toMatchObject({ deleteProfileCandidate: other, profileMessage: null });
    frameStore.update({ profileMessage: info("başka bir mesaj") });
    handleCancelDeleteProfile();
    expect(state()).toMatchObject({ deleteProfileCandidate: null, profileMessage: info("başka bir mesaj") });
  });

  it("closes the dialog after a deletion and keeps it open after a refusal", async () => {
    settingsStore.update({ deleteProfileCandidate: other });
    backEnd.fail("delete_profile", "Bu profil başka profillerin ana kataloğu.");
    await handleConfirmDeleteProfile();
    expect(state()).toMatchObject({
      deleteProfileCandidate: other,
      deletingProfileId: null,
      profileMessage: failure("Profil silinemedi: Bu profil başka profillerin ana kataloğu."),
    });

    const remaining = overview([running], running);
    backEnd.answer("delete_profile", remaining);
    backEnd.answer("list_membership_profiles", remaining);
    await handleConfirmDeleteProfile();
    expect(state()).toMatchObject({
      deleteProfileCandidate: null,
      profileOverview: remaining,
      profileMessage: info("Outlet profili silindi."),
    });
  });
});
