// The first synchronisation of a full deck to an empty address book on a local Radicale,
// against vdirsyncer (Debian's) uploading the same cards, as the same vCards, to another empty
// book of the same server in the same run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct SyncTimes {
    double ours = 0;  // milliseconds
    double peer = 0;
    std::string skipped;  // why it was not measured (radicale or vdirsyncer missing)
};

SyncTimes syncbench(const std::vector<std::string>& cards, const std::filesystem::path& dir);

}  // namespace bench
