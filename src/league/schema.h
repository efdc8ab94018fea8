// The league's one schema, for both engines, as numbered migrations.
#pragma once

#include "league/database.h"

namespace league {

// The number of the newest migration.
int latestSchemaVersion();

// Brings the database up to the newest migration in one transaction, each
// migration's number recorded; safe when several servers start at once. Throws StoreUnavailable, or std::runtime_error
// when the database is newer than this program.
void migrate(SqlConnection& connection, const Dialect& dialect);

}  // namespace league
