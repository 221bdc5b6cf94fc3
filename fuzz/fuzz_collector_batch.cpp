// Feeds arbitrary bodies to the collector's batch ingest (parse, checks, store into an in-memory
// SQLite file): a 200 with every event counted, or a 400/413 with its reason, never a crash.
#include "collector/Collector.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Korvel::Collector::EventStore s_Store(":memory:");
    std::string_view body(reinterpret_cast<const char*>(data), size);
    Korvel::Collector::IngestResult r = s_Store.Ingest(body);
    if (r.status == 200)
    {
        Korvel::Collector::ParsedBatch parsed = Korvel::Collector::ParseBatch(body);
        if (r.accepted + r.duplicates != static_cast<int64_t>(parsed.batch.events.size()))
        {
            std::abort();
        }
    }
    else if ((r.status != 400 && r.status != 413) || r.body["error"].get<std::string>().empty())
    {
        std::abort();
    }
    return 0;
}
