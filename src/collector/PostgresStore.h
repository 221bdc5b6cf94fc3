// The PostgreSQL storage: one table of events partitioned by day, each event once by its id
// (insert or ignore), a batch in one multi-row insert. The collector keeps no state of its own
// here (a cache of the partitions it has seen only), so any number of them share one database.
#pragma once

#include "collector/Collector.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

struct pg_conn;

namespace Korvel::Collector
{

class PostgresStore : public Storage
{
public:
    // Connects to url (libpq's postgresql://… form) and makes the table when missing; throws
    // std::runtime_error with the server's reason when it cannot.
    explicit PostgresStore(std::string url);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    StoreCounts Store(const Batch& batch) override;
    int64_t EventCount() override;
    bool Reachable() override;

    // The days kept in a partition of their own around today; other days go to the default
    // partition, so a batch of scattered times cannot make thousands of tables.
    static constexpr int PAST_DAYS = 400;
    static constexpr int FUTURE_DAYS = 7;

protected:
    Rows Query(const std::string& sql) override;
    std::string DayText() const override { return "to_char(day, 'YYYY-MM-DD')"; }

private:
    // A connection of the pool (made when none is free) and its return.
    pg_conn* Take();
    void Give(pg_conn* connection);
    void EnsurePartitions(pg_conn* connection, const std::set<int64_t>& days);

    std::string m_Url;
    std::mutex m_Mutex;
    std::vector<pg_conn*> m_Free;
    std::set<int64_t> m_Partitions; // days known to have their partition
};

} // namespace Korvel::Collector
