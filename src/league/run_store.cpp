/*
 * Stores and reads runs through SQL shared by both engines. The store's queries pass through
 * use(), which lends a connection and brings the schema up to date before the first work; results
 * come back through captured locals. Ranks are not stored but worked out on reading, so a new or
 * removed run shifts the others without an update.
 */
#include "league/run_store.h"

#include <openssl/evp.h>

#include "league/schema.h"

namespace league {
namespace {

// runOf() reads these by position, so a change of order here must be made there too.
constexpr const char* kRunColumns = "id, name, score, level, ticks, created_at";

StoredRun runOf(const SqlRow& row, std::int64_t rank) {
  StoredRun run;
  run.id = std::stoll(row.at(0));
  run.name = row.at(1);
  run.score = std::stoi(row.at(2));
  run.level = std::stoi(row.at(3));
  run.ticks = std::stoll(row.at(4));
  run.createdAt = std::stoll(row.at(5));
  run.rank = rank;
  return run;
}

// Runs above `run` in the table, plus one.
std::int64_t rankOf(SqlConnection& connection, std::int64_t id, std::int32_t score) {
  // Must match the order in table(): score down, then id up. With scores 90 (id 4), 90 (id 7) and
  // 70, run 7 has one run above it and gets rank 2.
  const std::vector<SqlRow> rows = connection.run(
      "SELECT COUNT(*) + 1 FROM runs WHERE score > $1 OR (score = $1 AND id < $2)",
      {SqlValue::of(score), SqlValue::of(id)});
  return std::stoll(rows.at(0).at(0));
}

std::optional<StoredRun> findIn(SqlConnection& connection, std::int64_t id) {
  const std::vector<SqlRow> rows =
      connection.run(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = $1", {SqlValue::of(id)});
  if (rows.empty()) return std::nullopt;
  StoredRun run = runOf(rows[0], 0);
  run.rank = rankOf(connection, run.id, run.score);
  return run;
}

}  // namespace

RunStore::RunStore(std::unique_ptr<Database> database) : database_(std::move(database)) {}

void RunStore::use(const std::function<void(SqlConnection&)>& work) {
  database_->withConnection([&](SqlConnection& connection) {
    // Threads may get here together and both migrate; the later one finds the schema current. The
    // flag is set only after success, so a failed migration is tried again on the next call.
    if (!migrated_.load()) {
      migrate(connection, database_->dialect());
      migrated_.store(true);
    }
    work(connection);
  });
}

SubmitResult RunStore::submit(const NewRun& run) {
  SubmitResult result;
  use([&](SqlConnection& connection) {
    std::int64_t id = 0;
    inTransaction(connection, database_->dialect(), [&] {
      // An insert that yields to an existing row, then a read, settles who owns the name without a
      // gap between check and claim. A returning player passes because the stored hash equals
      // theirs.
      connection.run("INSERT INTO players (name, secret_hash, created_at) VALUES ($1, $2, $3) ON CONFLICT (name) DO NOTHING",
                     {SqlValue::text(run.name), SqlValue::text(run.secretHash), SqlValue::of(run.createdAt)});
      const std::vector<SqlRow> owner =
          connection.run("SELECT secret_hash FROM players WHERE name = $1", {SqlValue::text(run.name)});
      if (owner.empty() || owner[0][0] != run.secretHash) {
        result.outcome = SubmitOutcome::NameTaken;
        return;
      }
      const std::vector<SqlRow> inserted = connection.run(
          "INSERT INTO runs (name, score, level, ticks, created_at, content_hash, replay) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (content_hash) DO NOTHING RETURNING id",
          {SqlValue::text(run.name), SqlValue::of(run.seen.score), SqlValue::of(run.seen.level),
           SqlValue::of(run.seen.ticks), SqlValue::of(run.createdAt), SqlValue::text(run.contentHash),
           SqlValue::blob(run.replay)});
      // RETURNING gives no row when the content hash is already there, so an empty result means a
      // duplicate. The existing run may belong to another name, and the answer then shows that
      // run.
      if (!inserted.empty()) {
        result.outcome = SubmitOutcome::Stored;
        id = std::stoll(inserted[0][0]);
        return;
      }
      result.outcome = SubmitOutcome::AlreadyStored;
      const std::vector<SqlRow> existing =
          connection.run("SELECT id FROM runs WHERE content_hash = $1", {SqlValue::text(run.contentHash)});
      id = std::stoll(existing.at(0).at(0));
    });
    if (result.outcome == SubmitOutcome::NameTaken) return;
    const std::optional<StoredRun> stored = findIn(connection, id);
    // A moderator may remove it in between: the answer still tells what was stored.
    result.run = stored ? *stored : StoredRun{id, 0, run.name, run.seen.score, run.seen.level, run.seen.ticks, run.createdAt};
  });
  return result;
}

std::vector<StoredRun> RunStore::table(std::int64_t limit, std::int64_t offset) {
  std::vector<StoredRun> runs;
  use([&](SqlConnection& connection) {
    const std::vector<SqlRow> rows = connection.run(
        std::string("SELECT ") + kRunColumns + " FROM runs ORDER BY score DESC, id LIMIT $1 OFFSET $2",
        {SqlValue::of(limit), SqlValue::of(offset)});
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The position gives the rank without a count per row: with offset 20, the first row is rank
      // 21.
      runs.push_back(runOf(rows[i], offset + static_cast<std::int64_t>(i) + 1));
    }
  });
  return runs;
}

std::optional<StoredRun> RunStore::find(std::int64_t id) {
  std::optional<StoredRun> run;
  use([&](SqlConnection& connection) { run = findIn(connection, id); });
  return run;
}

std::optional<std::string> RunStore::replay(std::int64_t id) {
  std::optional<std::string> bytes;
  use([&](SqlConnection& connection) {
    const std::vector<SqlRow> rows = connection.run("SELECT replay FROM runs WHERE id = $1", {SqlValue::of(id)});
    if (!rows.empty()) bytes = rows[0][0];
  });
  return bytes;
}

bool RunStore::remove(std::int64_t id) {
  bool removed = false;
  use([&](SqlConnection& connection) {
    // The returned id tells whether a row was deleted. The player's row stays, so the name remains
    // held by its secret.
    removed = !connection.run("DELETE FROM runs WHERE id = $1 RETURNING id", {SqlValue::of(id)}).empty();
  });
  return removed;
}

void RunStore::check() {
  // Going through use(), this also migrates a database not yet prepared, and so can throw what
  // migrate() throws.
  use([](SqlConnection& connection) { connection.run("SELECT 1"); });
}

std::string sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // High half first: byte 0xA7 becomes "a7", and the 32 bytes give 64 characters.
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

}  // namespace league
