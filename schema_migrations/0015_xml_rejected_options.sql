CREATE TABLE IF NOT EXISTS xml_rejected_options (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  xml_source_id INTEGER NOT NULL,
  option_name TEXT NOT NULL,
  normalized_option_name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (xml_source_id, normalized_option_name),
  FOREIGN KEY (xml_source_id) REFERENCES xml_sources (id)
);

CREATE INDEX IF NOT EXISTS idx_xml_rejected_options_source ON xml_rejected_options (xml_source_id);
