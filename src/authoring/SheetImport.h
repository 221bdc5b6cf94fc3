// `lumenlink-levels sheet-import`: fills a list field of a configuration asset (a JSON file)
// from a sheet fetched through the middleman, and writes the file back formatted with every
// other field kept. The file is replaced whole (a temporary file renamed over it), so it is never
// left half-written; on any error it is not touched.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Korvel::Authoring
{

// sheet-import --url URL --asset FILE.json --field NAME [--middleman URL] [--token TEXT]
int RunSheetImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace Korvel::Authoring
