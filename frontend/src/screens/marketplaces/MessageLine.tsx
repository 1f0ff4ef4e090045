/** One of the screen's message lines: nothing without a message, a failure in the danger tone. */
export function MessageLine({ message, isError }: { message: string | null; isError: boolean }) {
  if (!message) return null;
  return (
    <div className={`inline-message${isError ? " danger" : ""}`} role="status">
      {message}
    </div>
  );
}
