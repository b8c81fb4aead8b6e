#pragma once
// A fresh folder under /tmp for one test, removed afterwards.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace ik::test {

/// A temporary folder that lives as long as the object.
class StorageTestFolder {
public:
    StorageTestFolder() {
        char pattern[] = "/tmp/ironkeep-storage-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
        _path = pattern;
    }
    ~StorageTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    StorageTestFolder(const StorageTestFolder&) = delete;
    StorageTestFolder& operator=(const StorageTestFolder&) = delete;

    /// The folder.
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

/// The whole content of a file ("" when it cannot be read).
inline std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Writes `bytes` as the whole content of `file`.
inline void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ik::test
