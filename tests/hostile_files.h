// What a player's folder may hold in place of a data file, and every loader must refuse at once:
// a device, a FIFO without a writer, a folder, and a file one byte over the loader's limit (sparse,
// so it costs no disk). Made in a fresh folder that goes with the object.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct HostileFile {
    std::string Name;    // what it is, for the trace
    std::string Path;
    std::string Reason;  // what the loaders say of it
};

class HostileFiles {
public:
    // Files named kind + extension for a loader whose limit is maxBytes. A loader that blocks on
    // one of them would hang the test; the alarm ends the process instead, and the test fails.
    HostileFiles(uint64_t maxBytes, const std::string& extension) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quorvane-hostile-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::string device = Add("device" + extension, "not a regular file");
        std::filesystem::create_symlink("/dev/zero", device);
        std::string fifo = Add("fifo" + extension, "not a regular file");
        mkfifo(fifo.c_str(), 0600);
        std::filesystem::create_directory(Add("folder" + extension, "not a regular file"));
        SparseAt(Add("large" + extension,
                     "too large: " + std::to_string(maxBytes + 1) + " bytes, at most " + std::to_string(maxBytes)),
                 maxBytes + 1);
        alarm(20);
    }
    ~HostileFiles() {
        alarm(0);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    HostileFiles(const HostileFiles&) = delete;
    HostileFiles& operator=(const HostileFiles&) = delete;

    const std::vector<HostileFile>& Cases() const { return cases_; }

    // A file of `bytes` zero bytes in the same folder, sparse; its path.
    std::string Sparse(const std::string& name, uint64_t bytes) const {
        std::string path = (folder_ / name).string();
        SparseAt(path, bytes);
        return path;
    }

private:
    static void SparseAt(const std::string& path, uint64_t bytes) {
        std::ofstream{path, std::ios::binary};
        std::filesystem::resize_file(path, bytes);
    }

    std::string Add(const std::string& name, const std::string& reason) {
        std::string path = (folder_ / name).string();
        cases_.push_back({name, path, reason});
        return path;
    }

    static inline int counter_ = 0;
    std::filesystem::path folder_;
    std::vector<HostileFile> cases_;
};
