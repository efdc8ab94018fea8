// The run store on both engines, the same tests for each: SQLite in a
// temporary file, PostgreSQL as a private cluster.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "league/pg_cluster.h"
#include "league/run_store.h"
#include "league/schema.h"

namespace {

enum class Engine { Sqlite, Postgres };

class Store : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres) {
      cluster_ = std::make_unique<test::PgCluster>();
      where_ = cluster_->newDatabase("league");
    } else {
      where_ = dir_.file("league.sqlite3");
    }
    store_ = open();
  }

  std::unique_ptr<league::RunStore> open() {
    return std::make_unique<league::RunStore>(league::openDatabase(where_, 4));
  }

  static league::NewRun run(const std::string& name, const std::string& secret, int score, const std::string& bytes) {
    league::NewRun r;
    r.name = name;
    r.secretHash = league::sha256Hex(secret);
    r.replay = bytes;
    r.contentHash = league::sha256Hex(bytes);
    r.seen = league::VerifiedRun{score, 3, 1000 + score};
    r.createdAt = 1700000000;
    return r;
  }

  test::TempDir dir_;
  std::unique_ptr<test::PgCluster> cluster_;
  std::string where_;
  std::unique_ptr<league::RunStore> store_;
};

TEST_P(Store, RanksByScoreThenAgeAndKeepsEachRunOnce) {
  EXPECT_EQ(store_->submit(run("ANNA", "secret-of-anna-1", 500, "a")).outcome, league::SubmitOutcome::Stored);
  EXPECT_EQ(store_->submit(run("BO", "secret-of-bo-0001", 900, "b")).outcome, league::SubmitOutcome::Stored);
  const league::SubmitResult tie = store_->submit(run("ANNA", "secret-of-anna-1", 500, "c"));
  EXPECT_EQ(tie.outcome, league::SubmitOutcome::Stored);
  EXPECT_EQ(tie.run.rank, 3);  // a tie goes below the older run
  // The same bytes again are the stored run, whoever sends them.
  const league::SubmitResult again = store_->submit(run("BO", "secret-of-bo-0001", 0, "a"));
  EXPECT_EQ(again.outcome, league::SubmitOutcome::AlreadyStored);
  EXPECT_EQ(again.run.name, "ANNA");
  EXPECT_EQ(again.run.score, 500);
  EXPECT_EQ(again.run.rank, 2);

  const std::vector<league::StoredRun> table = store_->table(10, 0);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].name, "BO");
  EXPECT_EQ(table[1].id, again.run.id);
  EXPECT_EQ(table[2].id, tie.run.id);
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].rank, static_cast<std::int64_t>(i + 1));
  EXPECT_EQ(store_->table(10, 2).at(0).rank, 3);
  EXPECT_EQ(store_->replay(tie.run.id).value(), "c");
}

TEST_P(Store, ANameBelongsToItsFirstSecret) {
  ASSERT_EQ(store_->submit(run("ANNA", "secret-of-anna-1", 500, "a")).outcome, league::SubmitOutcome::Stored);
  EXPECT_EQ(store_->submit(run("ANNA", "someone-else-000", 900, "b")).outcome, league::SubmitOutcome::NameTaken);
  EXPECT_EQ(store_->table(10, 0).size(), 1u);
}

TEST_P(Store, ReplaysKeepTheirBytesAndRemovalIsFinal) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  const league::SubmitResult stored = store_->submit(run("ANNA", "secret-of-anna-1", 500, bytes));
  EXPECT_EQ(store_->replay(stored.run.id).value(), bytes);
  EXPECT_TRUE(store_->remove(stored.run.id));
  EXPECT_FALSE(store_->remove(stored.run.id));
  EXPECT_FALSE(store_->find(stored.run.id).has_value());
  EXPECT_FALSE(store_->replay(stored.run.id).has_value());
}

TEST_P(Store, ReopeningKeepsTheRowsAndTheSchemaVersion) {
  store_->submit(run("ANNA", "secret-of-anna-1", 500, "a"));
  store_.reset();
  store_ = open();
  EXPECT_EQ(store_->table(10, 0).size(), 1u);
  league::openDatabase(where_, 1)->withConnection([](league::SqlConnection& connection) {
    const std::vector<league::SqlRow> rows = connection.run("SELECT version FROM schema_migrations ORDER BY version");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(league::latestSchemaVersion()));
    EXPECT_EQ(rows.back()[0], std::to_string(league::latestSchemaVersion()));
  });
}

// Many writers at once, through stores of their own (as separate servers):
// one row per distinct run, and one owner per name.
TEST_P(Store, ConcurrentWritersAgree) {
  constexpr int kWriters = 6;
  std::vector<std::thread> writers;
  std::vector<int> taken(kWriters, 0);
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      std::unique_ptr<league::RunStore> mine = open();
      for (int i = 0; i < 20; ++i) {
        const league::SubmitResult r =
            mine->submit(run("SHARED", "secret-of-writer" + std::to_string(w), i, "run " + std::to_string(i)));
        if (r.outcome == league::SubmitOutcome::NameTaken) ++taken[static_cast<std::size_t>(w)];
      }
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(store_->table(100, 0).size(), 20u);
  int owners = 0;
  for (int t : taken) {
    EXPECT_TRUE(t == 0 || t == 20);
    owners += t == 0 ? 1 : 0;
  }
  EXPECT_EQ(owners, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Store, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& engine) {
                           return engine.param == Engine::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

}  // namespace
