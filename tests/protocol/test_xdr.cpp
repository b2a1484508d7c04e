// The calendar protocol's encoding, byte for byte.
#include "protocol/calx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes into a buffer of fixed size, so a routine that needs more than room bytes fails like one
// that refuses a value. On success the buffer is cut to the bytes written; on failure it is
// emptied, so no half-written encoding is left to compare.
template <typename T> bool encode(bool_t (*routine)(XDR *, T *), T &object, Bytes &out, size_t room = 9000)
{
    out.assign(room, 0);
    XDR xdrs;
    xdrmem_create(&xdrs, reinterpret_cast<char *>(out.data()), out.size(), XDR_ENCODE);
    bool ok = routine(&xdrs, &object);
    out.resize(ok ? xdr_getpos(&xdrs) : 0);
    xdr_destroy(&xdrs);
    return ok;
}

// The object is zeroed first, because an XDR decoder allocates only where it finds a null pointer
// and otherwise writes through the one it is given. It also lets release run after a failed
// decode, as fields never reached are still null. The input is only read, in spite of the cast.
template <typename T> bool decode(bool_t (*routine)(XDR *, T *), const Bytes &in, T &object)
{
    std::memset(&object, 0, sizeof object);
    XDR xdrs;
    xdrmem_create(&xdrs, const_cast<char *>(reinterpret_cast<const char *>(in.data())), in.size(), XDR_DECODE);
    bool ok = routine(&xdrs, &object);
    xdr_destroy(&xdrs);
    return ok;
}

// Runs the same routine in its freeing mode, which releases what decoding allocated. It is for
// decoded objects only: those built with text() point at memory that was never allocated.
template <typename T> void release(bool_t (*routine)(XDR *, T *), T &object)
{
    xdr_free(reinterpret_cast<xdrproc_t>(routine), reinterpret_cast<char *>(&object));
}

// Big-endian words and counted strings, the way the expected bytes are
// written below.
struct Wire {
    Bytes bytes;
    // The high byte goes first, so word(80) appends 0, 0, 0, 80. Returning the object lets the
    // fields be chained in wire order.
    Wire &word(uint32_t w)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(w >> shift));
        return *this;
    }
    Wire &text(const std::string &s) { return counted(s.data(), s.size()); }
    // The length counts the bytes without their padding: "alpha" gives the word 5, five letters
    // and three zeros. Padding by the total size works because words and padded strings both leave
    // it a multiple of four.
    Wire &counted(const char *p, size_t n)
    {
        word(static_cast<uint32_t>(n));
        bytes.insert(bytes.end(), p, p + n);
        while (bytes.size() % 4)
            bytes.push_back(0);
        return *this;
    }
};

// The protocol structures hold non-const pointers, but encoding only reads through them, so a
// literal can be passed.
char *text(const char *s) { return const_cast<char *>(s); }

// Only the pointer to line1 is stored; the caller's string must outlive the encoding.
cal_structtype appointment(const char *line1)
{
    cal_structtype c{};
    c.date_str = text("3/3/92");
    c.time_str = text("9:30");
    c.end_time_str = text("13:5");
    c.address1 = text(line1);
    c.address2 = text("");
    c.address3 = text("Room 4");
    c.TOVIN_alarm = 0;
    c.TOVIN_leadtime = 0;
    return c;
}

TEST(Xdr, DayQueryOfThreeMarch1992)
{
    args request{};
    request.clnt_username = text("ann");
    request.clnt_passwd = text("ann");
    request.clnt_host_name = text("alpha");
    request.request_sent_to_srv = QUERY_IF_FREE_DATE;
    request.arg_data.dtype = S_TRING;
    request.arg_data.data_u.stringdata = text("3/3/92");

    Bytes out;
    ASSERT_TRUE(encode(xdr_args, request, out));
    // Spelled out byte by byte rather than through Wire, so the layout does not rest on the
    // helper. The union travels as its discriminant followed by the chosen arm alone.
    const Bytes golden = {
        0, 0, 0, 3,  'a', 'n', 'n', 0,                   // clnt_username
        0, 0, 0, 3,  'a', 'n', 'n', 0,                   // clnt_passwd
        0, 0, 0, 5,  'a', 'l', 'p', 'h', 'a', 0,   0, 0, // clnt_host_name
        0, 0, 0, 0,                                      // QUERY_IF_FREE_DATE
        0, 0, 0, 80,                                     // S_TRING
        0, 0, 0, 6,  '3', '/', '3', '/', '9', '2', 0, 0, // the date
    };
    EXPECT_EQ(out, golden);

    args back;
    // Decodes the hand-written bytes, not the encoder's output, so an error made alike in both
    // directions would still show.
    ASSERT_TRUE(decode(xdr_args, golden, back));
    EXPECT_STREQ(back.clnt_username, "ann");
    EXPECT_STREQ(back.clnt_host_name, "alpha");
    EXPECT_EQ(back.request_sent_to_srv, QUERY_IF_FREE_DATE);
    ASSERT_EQ(back.arg_data.dtype, S_TRING);
    EXPECT_STREQ(back.arg_data.data_u.stringdata, "3/3/92");
    release(xdr_args, back);
}

TEST(Xdr, EmptyStringsAreZeroLengths)
{
    args request{};
    request.clnt_username = text("");
    request.clnt_passwd = text("");
    request.clnt_host_name = text("");
    request.request_sent_to_srv = CHECK_AUTH;
    request.arg_data.dtype = I_NT;
    request.arg_data.data_u.intdata = 0;
    Bytes out;
    ASSERT_TRUE(encode(xdr_args, request, out));
    // An empty string is a single zero word with no bytes or padding after it. The whole request
    // is six words: three lengths, the request type 100, the discriminant 10 and the int.
    EXPECT_EQ(out, Wire().word(0).word(0).word(0).word(100).word(10).word(0).bytes);
}

struct DataCase {
    const char *name;
    data value;
    Bytes golden;
};

// The values point at their texts, so those are literals or static arrays that outlive this
// function. The record is reset before each case, leaving nothing of the previous union arm
// behind.
std::vector<DataCase> data_cases()
{
    std::vector<DataCase> cases;
    auto add = [&](const char *name, data d, Bytes golden) { cases.push_back({name, d, std::move(golden)}); };
    data d{};
    d.dtype = V_OID;
    add("void", d, Wire().word(0).bytes);
    d = {};
    // A discriminant that selects no arm travels alone, just as the void case does.
    d.dtype = 55;
    add("unknown discriminant", d, Wire().word(55).bytes);
    d = {};
    d.dtype = I_NT;
    d.data_u.intdata = -2;
    add("int", d, Wire().word(10).word(0xFFFFFFFE).bytes);
    d = {};
    d.dtype = U_INT;
    d.data_u.uintdata = 65535;
    add("unsigned int", d, Wire().word(20).word(0xFFFF).bytes);
    d = {};
    d.dtype = L_ONG;
    // A long takes one four-byte word on the wire, whatever its width on the host, so -5 is sent
    // as 0xFFFFFFFB.
    d.data_u.longdata = -5;
    add("long", d, Wire().word(30).word(0xFFFFFFFB).bytes);
    d = {};
    d.dtype = U_LNG;
    d.data_u.ulongdata = 0xDEADBEEF;
    add("unsigned long", d, Wire().word(40).word(0xDEADBEEF).bytes);
    d = {};
    d.dtype = O_PAQ;
    static char abc[] = "abc";
    d.data_u.opaqdata.opaqdata_len = 4; // the NUL travels with the text
    d.data_u.opaqdata.opaqdata_val = abc;
    add("opaque text", d, Wire().word(70).counted("abc", 4).bytes);
    d = {};
    d.dtype = S_TRING;
    d.data_u.stringdata = text("12/9/00");
    add("string", d, Wire().word(80).text("12/9/00").bytes);
    d = {};
    d.dtype = CAL_S_TRUCT;
    d.data_u.cal_structdata = appointment("Review");
    d.data_u.cal_structdata.TOVIN_alarm = 1;
    d.data_u.cal_structdata.TOVIN_leadtime = 10;
    add("appointment", d,
        Wire()
            .word(90)
            .text("3/3/92")
            .text("9:30")
            .text("13:5")
            .text("Review")
            .text("")
            .text("Room 4")
            .word(1)
            .word(10)
            .bytes);
    d = {};
    d.dtype = FILE_S_TRUCT;
    static char cal[] = "tovin.cal";
    static char ind[] = "tovin.ind";
    // The top bit is set, so a timestamp treated as signed or widened on the way would show up
    // here.
    d.data_u.file_structdata.timestamp = 0x80000001u;
    // Both lengths are 9, without the NUL: file data is counted, not terminated.
    d.data_u.file_structdata.data1 = {9, cal};
    d.data_u.file_structdata.data2 = {9, ind};
    add("file", d, Wire().word(100).word(0x80000001u).text("tovin.cal").text("tovin.ind").bytes);
    d = {};
    d.dtype = PASSWD_S_TRUCT;
    d.data_u.passwd_structdata = {text("ann"), text("old"), text("new")};
    add("password", d, Wire().word(110).text("ann").text("old").text("new").bytes);
    return cases;
}

TEST(Xdr, DataOfEachType)
{
    // Three steps for each value: encode and compare, decode the expected bytes, then encode the
    // result again. The last step covers the decoded fields without code for each type.
    for (DataCase &c : data_cases()) {
        SCOPED_TRACE(c.name);
        Bytes out;
        ASSERT_TRUE(encode(xdr_data, c.value, out));
        EXPECT_EQ(out, c.golden);
        data back;
        ASSERT_TRUE(decode(xdr_data, c.golden, back));
        EXPECT_EQ(back.dtype, c.value.dtype);
        Bytes again;
        ASSERT_TRUE(encode(xdr_data, back, again));
        EXPECT_EQ(again, c.golden);
        release(xdr_data, back);
    }
}

// An enum of XDR is an int: a number that no name stands for decodes as
// it was sent and travels back unchanged, in every enumerated field.
TEST(Xdr, NumbersWithoutANameTravelAsSent)
{
    // Besides a plain unused number, these try a negative one and one that does not fit in 16
    // bits.
    for (int number : {1000, -1, 70000}) {
        SCOPED_TRACE(number);
        // The number fills both the request type and the data discriminant. No arm belongs to it,
        // so the message ends there.
        const Bytes request_bytes = Wire().text("ann").text("ann").text("alpha").word(number).word(number).bytes;
        args request;
        ASSERT_TRUE(decode(xdr_args, request_bytes, request));
        EXPECT_EQ(request.request_sent_to_srv, number);
        EXPECT_EQ(request.arg_data.dtype, number);
        Bytes again;
        ASSERT_TRUE(encode(xdr_args, request, again));
        EXPECT_EQ(again, request_bytes);
        release(xdr_args, request);

        const Bytes reply_bytes = Wire().word(number).text("beta").word(number).word(number).bytes;
        res reply;
        ASSERT_TRUE(decode(xdr_res, reply_bytes, reply));
        EXPECT_EQ(reply.error, number);
        EXPECT_EQ(reply.request_got_from_srv, number);
        EXPECT_EQ(reply.res_data.dtype, number);
        ASSERT_TRUE(encode(xdr_res, reply, again));
        EXPECT_EQ(again, reply_bytes);
        release(xdr_res, reply);
    }
}

TEST(Xdr, StringBounds)
{
    // Each pair holds the longest text that fits and one a single character longer: 81 and 82 for
    // an appointment line, 15 and 16 for a time, 250 and 251 for a plain string.
    std::string line81(81, 'a'), line82(82, 'a');
    for (auto [line, fits] : {std::pair{&line81, true}, std::pair{&line82, false}}) {
        data d{};
        d.dtype = CAL_S_TRUCT;
        d.data_u.cal_structdata = appointment(line->c_str());
        Bytes out;
        EXPECT_EQ(encode(xdr_data, d, out), fits) << line->size();
    }
    std::string date15(15, '1'), date16(16, '1');
    for (auto [date, fits] : {std::pair{&date15, true}, std::pair{&date16, false}}) {
        data d{};
        d.dtype = CAL_S_TRUCT;
        d.data_u.cal_structdata = appointment("x");
        d.data_u.cal_structdata.end_time_str = text(date->c_str());
        Bytes out;
        EXPECT_EQ(encode(xdr_data, d, out), fits) << date->size();
    }
    std::string s250(250, 's'), s251(251, 's');
    for (auto [s, fits] : {std::pair{&s250, true}, std::pair{&s251, false}}) {
        data d{};
        d.dtype = S_TRING;
        d.data_u.stringdata = text(s->c_str());
        Bytes out;
        EXPECT_EQ(encode(xdr_data, d, out), fits) << s->size();
    }
    // The decoder holds to the same bounds.
    data back;
    // Built with Wire, because the encoder would refuse to produce this text.
    EXPECT_FALSE(decode(xdr_data, Wire().word(80).text(s251).bytes, back));
    release(xdr_data, back);
}

TEST(Xdr, ForgedLengthBeyondTheDatagramIsRefused)
{
    // A length no datagram can carry fails at once instead of allocating it.
    data back;
    // The length claims 2147483647 bytes with four behind it.
    EXPECT_FALSE(decode(xdr_data, Wire().word(70).word(0x7FFFFFFF).word(0).bytes, back));
    release(xdr_data, back);
    res reply;
    // Here the 9000 is the length of the server's host name, and the message ends right after it.
    EXPECT_FALSE(decode(xdr_res, Wire().word(0).word(9000).bytes, reply));
    release(xdr_res, reply);
}

TEST(Xdr, TruncatedReplyDoesNotDecode)
{
    static char listing[] = "\n\tNo entries found for specified date\n";
    res reply{};
    reply.error = NO_ERROR;
    reply.srv_host_name = text("beta.example");
    reply.request_got_from_srv = QUERY_IF_FREE_DATE;
    reply.res_data.dtype = O_PAQ;
    // sizeof includes the NUL, which is why the decoded data can be compared as a C string below.
    reply.res_data.data_u.opaqdata.opaqdata_len = sizeof listing;
    reply.res_data.data_u.opaqdata.opaqdata_val = listing;
    Bytes full;
    ASSERT_TRUE(encode(xdr_res, reply, full));
    EXPECT_EQ(full, Wire().word(0).text("beta.example").word(0).word(70).counted(listing, sizeof listing).bytes);

    res back;
    ASSERT_TRUE(decode(xdr_res, full, back));
    EXPECT_STREQ(back.res_data.data_u.opaqdata.opaqdata_val, listing);
    release(xdr_res, back);
    // Tries every length from empty to one byte short. The listing has 39 bytes and is padded to
    // 40, so the last of the 72 bytes is padding, and losing only that must fail as well.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        Bytes part(full.begin(), full.begin() + static_cast<long>(cut));
        EXPECT_FALSE(decode(xdr_res, part, back)) << cut;
        // Whatever was decoded before the cut is freed in each round, because the next decode
        // clears the pointers.
        release(xdr_res, back);
    }
}

} // namespace
