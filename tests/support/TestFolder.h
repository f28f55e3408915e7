/*
 * Makes a uniquely named directory on construction and deletes it on destruction, with helpers
 * that write, read and list files by names relative to it. Copying is disabled because two owners
 * would each remove the same directory.
 */
#pragma once

// A fresh folder of the test's own under /tmp, removed with everything in it at the end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class TestFolder {
public:
    TestFolder() {
        std::string pattern = "/tmp/odtwarzacz-test-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern then holds the real path.
        if (!::mkdtemp(pattern.data()))
            ADD_FAILURE() << "no folder for the test";
        root_ = pattern;
    }
    ~TestFolder() {
        std::error_code ignored;
        // The error code overload reports failure without throwing, which would end the program
        // from a destructor.
        std::filesystem::remove_all(root_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& name) const { return root_ + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes can be read back
        // right after.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream file(path(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    // The names in the folder, hidden ones included, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            found.push_back(entry.path().filename().string());
        // Directory iteration has no set order.
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::string root_;
};
