CREATE TABLE local_options (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  normalized_name TEXT NOT NULL UNIQUE,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE local_option_values (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  option_id INTEGER NOT NULL,
  value TEXT NOT NULL,
  normalized_value TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (option_id, normalized_value),
  FOREIGN KEY (option_id) REFERENCES local_options (id)
);

CREATE INDEX idx_local_options_normalized ON local_options (normalized_name);
CREATE INDEX idx_local_option_values_option ON local_option_values (option_id);
CREATE INDEX idx_local_option_values_normalized ON local_option_values (normalized_value);
