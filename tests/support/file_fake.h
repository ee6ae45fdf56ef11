// In-memory file callbacks for tests: files are byte strings by name, every
// callback call is counted, and faults can be switched on.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "filter/kivosvg.h"

struct MemoryFiles {
    std::map<std::string, std::string> files;
    std::string written;  // bytes of every write, in order
    std::atomic<int> opens{0}, reads{0}, writes{0}, seeks{0}, closes{0};
    bool failOpen = false;
    // Reads stop short: at most this many bytes are ever delivered (-1: all).
    long deliverLimit = -1;

    // Settings whose five callbacks serve these files.
    ThreadSettings Settings();
    // Opens a file by name as the open callback would; -1 when missing.
    int Open(const std::string& name);

  private:
    friend struct MemoryFilesAccess;
    struct Handle {
        std::string name;
        long position = 0;
        long delivered = 0;
    };
    std::mutex lock_;
    std::map<int, Handle> handles_;
    int next_ = 3;
};
