// What a screen says of work that waits in the queue. Nothing runs a queued job but the job panel's
// buttons and the automatic worker, which is off after every start: while it is off, the waiting
// work is named as waiting, with where it is run.

export const QUEUED_WORK_RUNS_AUTOMATICALLY = "Otomatik worker açık; sıradaki turda çalıştırılacak.";

export const QUEUED_WORK_WAITS_FOR_YOU =
  "Otomatik worker kapalı; kendiliğinden çalışmaz. XML Kaynakları ekranındaki İşlem Durumu panelinden çalıştırın veya Otomatik Worker'ı açın.";

export function queuedWorkNote(isAutoJobWorkerEnabled: boolean): string {
  return isAutoJobWorkerEnabled ? QUEUED_WORK_RUNS_AUTOMATICALLY : QUEUED_WORK_WAITS_FOR_YOU;
}
