// The private workstation of the network library's tests and benchmark:
// a network, mount and host name of the process's own (tests/support),
// with its own port mapper, the host name kestrel.example.org and a hosts
// file of its own:
//   127.0.0.1 localhost        127.0.1.1 kestrel.example.org kestrel
//   127.0.0.2 srv              127.0.0.3 dbhost
//   192.0.2.9 deadhost (no route: it never answers)
// No name server answers, so a name the file lacks fails at once. The
// fixed mailslot ports are the process's own.
#pragma once
#include <string>

// Enters the workstation (once per process, before any thread starts).
// Empty when the process is on it; otherwise why not, to skip with.
const std::string &enter_workstation();

// Appends a line to the workstation's hosts file.
void add_host(const std::string &line);
