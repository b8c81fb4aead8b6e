#pragma once
// A fresh folder under /tmp for one test (saved-progress stores, written scenes, bakes), removed with the object.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace ik::test {

/// A temporary folder that lives as long as the object.
class ScratchFolder {
public:
    /// `tag` names the folder ("/tmp/ironkeep-<tag>-XXXXXX") so a leftover one says which test made it.
    explicit ScratchFolder(const std::string& tag = "test") {
        std::string pattern = "/tmp/ironkeep-" + tag + "-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
        _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The folder.
    const std::filesystem::path& Path() const { return _path; }
    /// The folder as a command-line word.
    std::string String() const { return _path.string(); }
    /// Empties the folder and makes it again.
    void Clear() const {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }

private:
    std::filesystem::path _path;
};

}  // namespace ik::test
