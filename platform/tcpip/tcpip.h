// The TCP/IP stack's resolver calls as the networked programs use them:
// host entries by name and by IPv4 address, and the host's own address.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct host_entry {
    std::string h_name;                // the official name
    std::vector<uint32_t> h_addr_list; // IPv4 addresses in network byte order
};

// gethostbyname: false when the resolver has no IPv4 entry for `name`. A
// dotted address gives itself as the name and the address.
bool tcpip_gethostbyname(std::string_view name, host_entry &entry);

// gethostbyaddr of an IPv4 address (network byte order), length 4, AF_INET:
// false when there is no reverse entry.
bool tcpip_gethostbyaddr(uint32_t address, host_entry &entry);

// gethostid: the host's own IPv4 address in network byte order: the first
// address of the host's name, else the first address of an interface that
// is up and not loopback; 0 when there is none.
uint32_t tcpip_gethostid();

// inet_addr: the address of a dotted text in network byte order, or
// 0xFFFFFFFF (INADDR_NONE) when the text is not one.
uint32_t tcpip_inet_addr(std::string_view text);

// The dotted form of an address in network byte order.
std::string tcpip_inet_ntoa(uint32_t address);
