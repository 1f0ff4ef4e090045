import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { frameStore, initialFrameState } from "./frameState";
import { handleRestartApplication } from "./restart";
import { failure } from "../notice";

vi.mock("../ipc");

let backEnd: FakeBackEnd;

beforeEach(() => {
  backEnd = fakeBackEnd();
  frameStore.update(initialFrameState());
});

describe("restarting", () => {
  it("reports a rejected restart and frees the button", async () => {
    backEnd.fail("restart_app", "yeniden başlatma desteklenmiyor");
    await handleRestartApplication();
    expect(frameStore.get()).toMatchObject({
      isRestartingApp: false,
      profileMessage: failure("Uygulama yeniden başlatılamadı: yeniden başlatma desteklenmiyor"),
    });
  });

  it("stays in the restarting state while the call is out", () => {
    backEnd.hold("restart_app");
    void handleRestartApplication();
    expect(frameStore.get().isRestartingApp).toBe(true);
  });
});
