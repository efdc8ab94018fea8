// The league's table of verified runs, on any Database.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "league/database.h"
#include "league/replay_verifier.h"

namespace league {

// A stored run as the table shows it.
struct StoredRun {
  std::int64_t id = 0;
  std::int64_t rank = 0;        // 1 = best; ties go to the older run
  std::string name;
  std::int32_t score = 0;       // points, as the server's replay saw them
  std::int32_t level = 0;
  std::int64_t ticks = 0;       // Play ticks (1/60 s)
  std::int64_t createdAt = 0;   // Unix seconds, UTC, when it was stored
};

// A verified run to store.
struct NewRun {
  std::string name;
  std::string secretHash;   // hex SHA-256 of the player's secret
  std::string contentHash;  // hex SHA-256 of `replay`
  std::string replay;       // the file's bytes, as sent
  VerifiedRun seen;
  std::int64_t createdAt = 0;  // Unix seconds
};

enum class SubmitOutcome { Stored, AlreadyStored, NameTaken };

struct SubmitResult {
  SubmitOutcome outcome = SubmitOutcome::Stored;
  StoredRun run;  // the stored row (for NameTaken: empty)
};

class RunStore {
 public:
  explicit RunStore(std::unique_ptr<Database> database);

  // Claims the name for the secret when it is free, then stores the run in
  // the same transaction unless a run with its bytes is there already. A
  // name held under another secret stores nothing.
  SubmitResult submit(const NewRun& run);
  // `limit` runs from rank `offset` + 1 on, best first.
  std::vector<StoredRun> table(std::int64_t limit, std::int64_t offset);
  std::optional<StoredRun> find(std::int64_t id);
  // The replay file's bytes of run `id`.
  std::optional<std::string> replay(std::int64_t id);
  // Deletes run `id`; false when there is none.
  bool remove(std::int64_t id);
  // Runs one trivial query: throws StoreUnavailable when the database is down.
  void check();

  const Database& database() const { return *database_; }

 private:
  // Calls `work` once the schema is current (migrated on first use).
  void use(const std::function<void(SqlConnection&)>& work);

  std::unique_ptr<Database> database_;
  std::atomic<bool> migrated_{false};
};

// The lowercase hex SHA-256 of `bytes`.
std::string sha256Hex(const std::string& bytes);

}  // namespace league
