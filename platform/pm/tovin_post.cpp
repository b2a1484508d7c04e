// tovin-post: posts (or sends) one window message to the window that a
// running program published, e.g. TOVIN's main window:
//   tovin-post WM_USER+4 12,25 1992     open the Daily View of 25 Dec 1992
//   tovin-post WM_COMMAND 661 2         reload today's alarms (source menu)
//   tovin-post --send 4101 2 1992       show February 1992, wait for it
// A parameter is a number (decimal, 0x hex) or "low,high" for two 16-bit
// halves. Exit code 0 when delivered, 1 when no program holds the channel,
// 2 on a usage or channel error.
#include "platform/pm/channel.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char default_channel[] = "\\SHAREMEM\\TOVIN.WINDOW.1";

struct Named {
    const char *name;
    unsigned long value;
};

const Named messages[] = {
    {"WM_CREATE", 0x0001}, {"WM_DESTROY", 0x0002}, {"WM_COMMAND", 0x0020},         {"WM_SYSCOMMAND", 0x0021},
    {"WM_HELP", 0x0022},   {"WM_PAINT", 0x0023},   {"WM_TIMER", 0x0024},           {"WM_CLOSE", 0x0029},
    {"WM_QUIT", 0x002a},   {"WM_CONTROL", 0x0030}, {"WM_SAVEAPPLICATION", 0x003e}, {"WM_CHAR", 0x007a},
    {"WM_USER", 0x1000},
};

bool parse_number(const char *s, unsigned long &out)
{
    if (!*s)
        return false;
    char *end = nullptr;
    long long v = std::strtoll(s, &end, 0);
    if (*end || v < -2147483648LL || v > 0xffffffffLL)
        return false;
    out = (unsigned long)(uint32_t)v;
    return true;
}

bool parse_message(const char *s, unsigned long &out)
{
    std::string t = s;
    size_t plus = t.find('+');
    std::string base = t.substr(0, plus);
    unsigned long add = 0;
    if (plus != std::string::npos && !parse_number(t.c_str() + plus + 1, add))
        return false;
    for (const Named &n : messages)
        if (strcasecmp(base.c_str(), n.name) == 0) {
            out = n.value + add;
            return true;
        }
    return plus == std::string::npos && parse_number(s, out);
}

bool parse_param(const char *s, unsigned long &out)
{
    const char *comma = std::strchr(s, ',');
    if (!comma)
        return parse_number(s, out);
    unsigned long lo, hi;
    std::string first(s, (size_t)(comma - s));
    if (!parse_number(first.c_str(), lo) || !parse_number(comma + 1, hi) || lo > 0xffff || hi > 0xffff)
        return false;
    out = (hi << 16) | lo;
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: tovin-post [--send] [--channel NAME] MESSAGE [MP1 [MP2]]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    bool send = false;
    const char *channel = default_channel;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        if (std::strcmp(argv[i], "--send") == 0)
            send = true;
        else if (std::strcmp(argv[i], "--channel") == 0 && i + 1 < argc)
            channel = argv[++i];
        else
            return usage();
    }
    if (argc - i < 1 || argc - i > 3)
        return usage();
    unsigned long msg, mp1 = 0, mp2 = 0;
    if (!parse_message(argv[i], msg)) {
        std::fprintf(stderr, "tovin-post: '%s' is no message (a number, or a name such as WM_COMMAND or WM_USER+4)\n",
                     argv[i]);
        return usage();
    }
    for (int k = 1; k <= 2 && argc - i > k; ++k) {
        if (!parse_param(argv[i + k], k == 1 ? mp1 : mp2)) {
            std::fprintf(stderr, "tovin-post: '%s' is no parameter (a number, 0x for hex, or low,high)\n", argv[i + k]);
            return usage();
        }
    }
    int r;
    if (send) {
        ULONG result = 0;
        r = pm_channel_send(channel, (ULONG)msg, (ULONG)mp1, (ULONG)mp2, &result);
        if (r == 0)
            std::printf("%lu\n", (unsigned long)result);
    } else {
        r = pm_channel_post(channel, (ULONG)msg, (ULONG)mp1, (ULONG)mp2);
    }
    if (r == 1)
        std::fprintf(stderr, "tovin-post: no program holds %s\n", channel);
    else if (r == 2)
        std::fprintf(stderr, "tovin-post: the channel failed\n");
    return r;
}
