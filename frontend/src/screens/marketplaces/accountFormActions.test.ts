import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import type { MarketplaceAccount } from "../../lib/records/marketplaces";
import {
  handleEditMarketplaceAccount,
  handleSaveMarketplaceDefaults,
  setCredential,
  setSellerNumber,
  verifyMarketplaceAccount,
} from "./accountFormActions";
import { reopenMarketplaces } from "./channelActions";
import { marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import {
  initialMarketplacesState,
  marketplacesStore,
  updateAccountForm,
} from "./marketplacesState";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
const store = marketplacesStore;

const TRENDYOL = { id: 1, code: "trendyol", name: "Trendyol", is_active: 1 };

function account(change: Partial<MarketplaceAccount> = {}): MarketplaceAccount {
  return {
    id: 7,
    marketplace_id: 1,
    marketplace_name: "Trendyol",
    marketplace_code: "trendyol",
    name: "Mağaza",
    credentials_encrypted: "local-db",
    settings: JSON.stringify({ supplier_id: "55", default_vat_rate: 20 }),
    is_active: 1,
    created_at: "t",
    updated_at: "t",
    ...change,
  };
}

const saves = () =>
  backEnd.calls
    .filter((call) => call.command === "save_marketplace_account")
    .map((call) => call.args.request as Record<string, unknown>);

beforeEach(() => {
  backEnd = fakeBackEnd();
  store.update({ ...initialMarketplacesState(), marketplaces: [TRENDYOL] });
  marketplaceAccountStore.update({ accounts: [] });
});

describe("verifying an account", () => {
  it("saves it inactive, tests it and activates it, keeping the stored credentials", async () => {
    handleEditMarketplaceAccount(account({ is_active: 0 }));
    backEnd.answer("save_marketplace_account", (args: { request: { is_active: boolean } }) => [
      account({ is_active: args.request.is_active ? 1 : 0 }),
    ]);
    backEnd.answer("test_marketplace_account", { success: true });

    const verified = await verifyMarketplaceAccount();
    expect(verified?.id).toBe(7);
    const [first, second] = saves();
    expect(first).toMatchObject({ id: 7, credentials: null, is_active: false });
    expect(second).toEqual({
      id: 7,
      marketplace_id: 1,
      name: "Mağaza",
      credentials: null,
      settings: account().settings,
      is_active: true,
    });
    expect(store.get().accountForm).toMatchObject({
      editingAccountId: 7,
      credentialsText: "",
      isActive: true,
      testingAccountId: null,
      accountMessage: { text: "API bilgileri doğrulandı. Varsayılan ayarları tamamlayın.", tone: "info" },
    });
    expect(marketplaceAccountStore.get().accounts[0].is_active).toBe(1);
  });

  it("reports a refused test and leaves the account saved and inactive", async () => {
    handleEditMarketplaceAccount(account());
    setCredential("api_key", "yeni");
    backEnd.answer("save_marketplace_account", [account({ is_active: 0 })]);
    backEnd.fail("test_marketplace_account", "Trendyol API doğrulaması 403 döndü.");

    expect(await verifyMarketplaceAccount()).toBeNull();
    expect(saves()).toHaveLength(1);
    expect(JSON.parse(saves()[0].credentials as string)).toEqual({ api_key: "yeni" });
    expect(store.get().accountForm).toMatchObject({
      testingAccountId: null,
      accountMessage: null,
      formNotice: {
        form: "connection",
        notice: {
          text: "Trendyol API doğrulaması 403 döndü. API bilgilerini kontrol edin.",
          tone: "danger",
        },
      },
    });
  });
});

describe("typing and saving the defaults", () => {
  it("keeps the seller number as typed and ignores an emptied input", () => {
    setSellerNumber(" 55 ");
    setSellerNumber("");
    expect(store.get().sellerNumberInput).toBe("");
    expect(JSON.parse(store.get().accountForm.settingsText).supplier_id).toBe(" 55 ");
  });

  it("saves with the form's flag and keeps editing the saved account, answering beside the button", async () => {
    handleEditMarketplaceAccount(account());
    updateAccountForm({ carrierId: "10" });
    const stored = account({ settings: JSON.stringify({ supplier_id: "55", default_cargo_company_id: "10" }) });
    backEnd.answer("save_marketplace_account", [stored]);
    await handleSaveMarketplaceDefaults();
    expect(saves()[0]).toMatchObject({ id: 7, name: "Mağaza", is_active: true, credentials: null });
    expect(store.get().accountForm).toMatchObject({
      editingAccountId: 7,
      name: "Mağaza",
      carrierId: "10",
      formNotice: { form: "defaults", notice: { text: "Pazaryeri hesabı güncellendi.", tone: "info" } },
    });

    // A second save updates the same account again.
    await handleSaveMarketplaceDefaults();
    expect(saves()[1]).toMatchObject({ id: 7, name: "Mağaza" });

    // Without a marketplace in the form or in the list nothing is sent.
    store.update({ marketplaces: [] });
    updateAccountForm({ marketplaceId: null });
    await handleSaveMarketplaceDefaults();
    expect(saves()).toHaveLength(2);
    expect(store.get().accountForm.formNotice).toEqual({
      form: "defaults",
      notice: { text: "Önce pazaryeri seçin.", tone: "danger" },
    });
  });

  it("takes the stored account back into the form when the screen is entered again", async () => {
    const stored = account({ settings: JSON.stringify({ supplier_id: "55", default_cargo_company_id: "10" }) });
    backEnd.answer("list_marketplace_accounts", [stored]);
    store.update({ selectedChannel: "trendyol" });
    updateAccountForm({ editingAccountId: null, name: "", carrierId: "", formNotice: null });
    await reopenMarketplaces();
    expect(store.get().accountForm).toMatchObject({ editingAccountId: 7, name: "Mağaza", carrierId: "10" });

    // On the overview the form is left as it is.
    store.update({ selectedChannel: null });
    updateAccountForm({ name: "" });
    await reopenMarketplaces();
    expect(store.get().accountForm.name).toBe("");
  });
});
