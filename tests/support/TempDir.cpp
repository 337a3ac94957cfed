/*
 * Makes a uniquely named folder under the system's temporary path, and the destructor deletes it
 * recursively.
 */
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <stdlib.h>

namespace irr::sim {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // Without a folder every file a test writes would land somewhere shared.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    // Taken only now, because mkdtemp has replaced the six X characters in pattern with the real
    // name.
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload reports failure without throwing; an exception leaving this
    // destructor would end the process.
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(const std::string& name, const std::vector<link::Byte>& bytes) const
{
    const fs::path file = path_ / name;
    // The unnamed stream closes at the end of this statement, before the path is returned.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace irr::sim
