#pragma once
// A folder of its own for one test, removed with everything in it when the
// test ends, so tests that write files can run side by side.

#include "link/core/LinkState.h"

#include <filesystem>
#include <string>
#include <vector>

namespace irr::sim {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "irtest");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to a file `name` in the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::vector<link::Byte>& bytes) const;
    // The names of what the folder holds, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

}  // namespace irr::sim
