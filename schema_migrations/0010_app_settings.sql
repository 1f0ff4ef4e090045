CREATE TABLE app_settings (
  key TEXT PRIMARY KEY,
  value TEXT,
  secret_reference TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
