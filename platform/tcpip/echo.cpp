#include "platform/tcpip/echo.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// ICMP_FILTER of linux/icmp.h, whose structures clash with netinet's.
constexpr int RAW_ICMP_FILTER = 1;

std::mutex hook_mutex;
std::function<int(uint32_t, int)> echo_hook;

uint16_t checksum(const uint8_t *data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += uint32_t(data[i]) << 8 | data[i + 1];
    if (length & 1)
        sum += uint32_t(data[length - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return htons(uint16_t(~sum));
}

// Once the kernel has refused this process a datagram ICMP socket (its
// group outside ping_group_range), the raw socket is tried first: each
// refused attempt costs about half an echo on loopback.
std::atomic<bool> datagram_refused{false};

// A datagram ICMP socket (the kernel fills in the identifier and checksum
// check), else a raw one. `raw` tells which.
int open_icmp_socket(bool &raw)
{
    int dgram_errno = EACCES;
    auto datagram = [&] {
        int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        dgram_errno = fd < 0 ? errno : 0;
        datagram_refused.store(dgram_errno == EACCES, std::memory_order_relaxed);
        raw = false;
        return fd;
    };
    bool refused_before = datagram_refused.load(std::memory_order_relaxed);
    if (!refused_before)
        if (int fd = datagram(); fd >= 0)
            return fd;
    if (int fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP); fd >= 0) {
        raw = true;
        return fd;
    }
    int raw_errno = errno;
    // Without a raw socket the refusal may have been lifted meanwhile.
    if (refused_before)
        if (int fd = datagram(); fd >= 0)
            return fd;
    errno = raw_errno;
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr,
                     "reachability test: no ICMP socket (%s; raw: %s); every host counts as "
                     "unreachable. Allow unprivileged ICMP with "
                     "sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n",
                     std::strerror(dgram_errno), std::strerror(errno));
    return -1;
}

} // namespace

void tcpip_set_echo_hook(std::function<int(uint32_t, int)> hook)
{
    std::lock_guard lock(hook_mutex);
    echo_hook = std::move(hook);
}

int tcpip_echo(uint32_t address, int data_length)
{
    {
        std::lock_guard lock(hook_mutex);
        if (echo_hook)
            return echo_hook(address, data_length);
    }
    if (data_length <= 0)
        data_length = 56;
    if (data_length > 4096)
        data_length = 4096;

    bool raw = false;
    int fd = open_icmp_socket(raw);
    if (fd < 0)
        return -1;

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;

    // A datagram socket's identifier is the kernel's (it writes its local
    // "port" into every request and delivers only the replies that carry
    // it); connecting makes it deliver only this host's. A raw socket sees
    // every ICMP message that arrives, the requests it sent itself on
    // loopback among them: the filter lets only echo replies through.
    uint16_t ident = 0;
    if (!raw) {
        if (connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
            close(fd);
            return -1;
        }
    } else {
        ident = uint16_t(getpid());
        uint32_t only_replies = ~(1u << ICMP_ECHOREPLY); // the types it drops
        setsockopt(fd, SOL_RAW, RAW_ICMP_FILTER, &only_replies, sizeof only_replies);
    }

    std::vector<uint8_t> packet(sizeof(icmphdr) + size_t(data_length));
    std::vector<uint8_t> reply(packet.size() + 128);
    int result = -1;
    for (uint16_t seq = 1; seq <= 3 && result < 0; ++seq) {
        std::fill(packet.begin(), packet.end(), 0);
        for (int i = 0; i < data_length; ++i)
            packet[sizeof(icmphdr) + size_t(i)] = uint8_t(i);
        auto *hdr = reinterpret_cast<icmphdr *>(packet.data());
        hdr->type = ICMP_ECHO;
        hdr->code = 0;
        hdr->un.echo.id = htons(ident);
        hdr->un.echo.sequence = htons(seq);
        hdr->checksum = checksum(packet.data(), packet.size());

        auto start = std::chrono::steady_clock::now();
        ssize_t sent = raw ? sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to)
                           : send(fd, packet.data(), packet.size(), 0);
        if (sent != ssize_t(packet.size()))
            break;

        auto deadline = start + std::chrono::milliseconds(1000);
        for (;;) {
            auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                break;
            int wait_ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
            pollfd p{fd, POLLIN, 0};
            int ready = poll(&p, 1, wait_ms);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            sockaddr_in from{};
            socklen_t from_len = sizeof from;
            ssize_t got = recvfrom(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr *>(&from), &from_len);
            if (got < 0)
                break;
            size_t offset = 0;
            if (raw) {
                // Raw sockets deliver the IP header too, and every host's ICMP.
                if (size_t(got) < sizeof(iphdr) || from.sin_addr.s_addr != address)
                    continue;
                offset = size_t(reinterpret_cast<iphdr *>(reply.data())->ihl) * 4;
            }
            if (size_t(got) < offset + sizeof(icmphdr))
                continue;
            auto *answer = reinterpret_cast<icmphdr *>(reply.data() + offset);
            if (answer->type != ICMP_ECHOREPLY || ntohs(answer->un.echo.sequence) != seq)
                continue;
            if (raw && ntohs(answer->un.echo.id) != ident)
                continue;
            auto rtt = std::chrono::steady_clock::now() - start;
            result = int(std::chrono::duration_cast<std::chrono::milliseconds>(rtt).count());
            break;
        }
    }
    close(fd);
    return result;
}
