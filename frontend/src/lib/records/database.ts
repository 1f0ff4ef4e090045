/** The running profile's database as `database_status` reports it. */
export interface DatabaseStatus {
  engine: string;
  mode: string;
  status: string;
  path: string;
  app_db_path: string;
  supplier_count: number;
}
