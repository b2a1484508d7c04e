// Code page 437 <-> Unicode by a table of the upper half; the lower half
// is ASCII.
#include "cp437.h"
#include "internal.h"
#include <unordered_map>

namespace {

// Indexed by the byte minus 128: byte 0x80 is entry 0 (U+00C7) and byte 0xFF is entry 127
// (U+00A0). Both directions depend on this order, so moving an entry changes the encoding.
const char16_t upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

const std::unordered_map<char16_t, unsigned char> &reverse()
{
    // Built from upper_half on the first call, so the two directions cannot disagree; later calls
    // return the same map.
    static const std::unordered_map<char16_t, unsigned char> table = [] {
        std::unordered_map<char16_t, unsigned char> t;
        for (int i = 0; i < 128; ++i)
            t.emplace(upper_half[i], (unsigned char)(128 + i));
        return t;
    }();
    return table;
}

} // namespace

QString cp437_to_qstring(std::string_view bytes)
{
    QString out;
    out.reserve((qsizetype)bytes.size());
    // The loop variable must be unsigned: as a signed char, byte 0x80 would be -128, pass the test
    // below 128 and never reach the table.
    for (unsigned char c : bytes)
        out.append(QChar(c < 128 ? (char16_t)c : upper_half[c - 128]));
    return out;
}

std::string qstring_to_cp437(const QString &text)
{
    std::string out;
    out.reserve((size_t)text.size());
    const auto &rev = reverse();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text.at(i).unicode();
        if (u < 128) {
            out.push_back((char)u);
            continue;
        }
        // u still holds the high half, which the table lacks, so the lookup below gives the one
        // "?" for the pair.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size())
            ++i; // one character outside the plane: one "?"
        auto it = rev.find(u);
        out.push_back(it == rev.end() ? '?' : (char)it->second);
    }
    return out;
}

namespace pm {

QString qs(std::string_view cp437) { return cp437_to_qstring(cp437); }
std::string cp(const QString &text) { return qstring_to_cp437(text); }

QString mnemonic_text(std::string_view cp437)
{
    // "~x" marks the mnemonic; a literal "&" must not become one.
    QString t = qs(cp437);
    // The doubling must come first: "A~B&C" becomes "A~B&&C", then "A&B&&C". In the other order
    // the new mnemonic mark would be doubled too and show as a plain "&".
    t.replace('&', "&&");
    t.replace('~', '&');
    return t;
}

} // namespace pm
