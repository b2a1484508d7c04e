// The reachability test of the TCP/IP toolkit: one ICMP echo exchange,
// shared by the remote calendar client and the network services library.
#pragma once
#include <cstdint>
#include <functional>

// Sends an ICMP echo request carrying `data_length` data bytes (0 or less
// means 56, more than 4096 is cut to 4096) to `address` (IPv4, network byte
// order) and waits up to 1000 ms for the reply with its own identifier, at
// most 3 times. Returns the round-trip time in milliseconds (0 or more) on
// the first matching reply; negative when no reply came or the test was
// impossible. Callers rely only on: negative means unreachable.
//
// An unprivileged ICMP socket is used where the system allows it
// (net.ipv4.ping_group_range), else a raw socket; when neither can be
// opened, standard error says so once per process, with how to allow it.
int tcpip_echo(uint32_t address, int data_length);

// Test seam: when set, tcpip_echo returns what the hook returns and sends
// nothing. Reset with an empty function.
void tcpip_set_echo_hook(std::function<int(uint32_t address, int data_length)> hook);
