#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The records database's tables. The version table holds the version the tables are at; the
// upgrade steps run in order from there, each in the transaction that records its version, so
// a database is always at one version. A database at a version this program does not know yet
// is left exactly as it is.
namespace records::schema {

inline constexpr int kCurrentVersion = 2;

// 0 for a database without our tables; nullopt (and *error) when it cannot be read.
std::optional<int> version(const QSqlDatabase& db, QString* error);
// Brings the database to `target`; false with *error when a step fails or the database is newer
// than the program.
bool upgrade(const QSqlDatabase& db, QString* error, int target = kCurrentVersion);

} // namespace records::schema
