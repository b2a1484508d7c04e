// The library as an outside program sees it (loaded by dlopen), and the
// peers the tests talk to, on the private workstation (workstation.h).
#pragma once
#include "netlib/roskel.h"
#include "tests/netlib/workstation.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Roskel {
    void *handle = nullptr;
    decltype(&VNDENUMSERVERS) enum_servers = nullptr;
    decltype(&VNDWKSTAGETINFO) wksta_get_info = nullptr;
    decltype(&VNDMAILSLOTREAD) mailslot_read = nullptr;
    decltype(&VNDMAILSLOTWRITE) mailslot_write = nullptr;
    decltype(&VNDUSERESOURCE) use_resource = nullptr;
    decltype(&VNDMAILSLOTCREATE) mailslot_create = nullptr;
    decltype(&VNDQUERYDBSRVR) query_db_server = nullptr;
    decltype(&VNDDROPRESOURCE) drop_resource = nullptr;
    decltype(&VNDMAILSLOTDELETE) mailslot_delete = nullptr;
    decltype(&VNDUSEINFO) use_info = nullptr;
};

// The built libroskel.so, loaded once per process.
const Roskel &roskel();

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);

// A peer program started by a test and stopped (SIGTERM, then waited for)
// when the object goes.
class Peer {
public:
    Peer() = default;
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;
    ~Peer() { stop(); }
    // Starts the program and waits until the port mapper lists `program`
    // and `version`.
    void start(const std::vector<std::string> &argv, unsigned long program, unsigned long version, int protocol);
    void stop();
    bool running() const { return pid_ > 0; }

private:
    int pid_ = -1;
};

// The number of open descriptors of this process.
int open_descriptors();
