// The frame's own loaders: the profiles overview and the running database's status. A reply that
// arrives after a newer request of the same loader is dropped.
import { attempt, recordAnswer } from "../loading";
import { failure } from "../notice";
import { frameStore } from "./frameState";

export async function loadProfilesOverview(): Promise<void> {
  const isCurrent = frameStore.begin("profiles-overview");
  const result = await attempt(() => recordAnswer("list_membership_profiles"));
  if (!isCurrent()) return;
  if (result.ok) frameStore.update({ profileOverview: result.value });
  else frameStore.update({ profileOverview: null, profileMessage: failure(result.error) });
}

export async function loadDatabaseStatus(): Promise<void> {
  const isCurrent = frameStore.begin("database-status");
  const result = await attempt(() => recordAnswer("database_status"));
  if (!isCurrent()) return;
  frameStore.update({ databaseStatus: result.ok ? result.value : null });
}
