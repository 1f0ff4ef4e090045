import { errorText } from "../inputError";
import { invokeCommand } from "../ipc";
import { failure } from "../notice";
import { frameStore } from "./frameState";

/**
 * Restarts the program to complete a profile switch, from the frame's warning band or the profile
 * area. A successful restart never answers: the page simply starts again.
 */
export async function handleRestartApplication(): Promise<void> {
  frameStore.update({ profileMessage: null, isRestartingApp: true });
  try {
    await invokeCommand("restart_app");
  } catch (error) {
    frameStore.update({
      isRestartingApp: false,
      profileMessage: failure(`Uygulama yeniden başlatılamadı: ${errorText(error)}`),
    });
  }
}
