// The chunk and string-record walkers: what they hand out lies inside the
// bytes, and every kind of cut or oversized field ends the walk as damaged.

#include "platform/iff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string BE32(ULONG v) {
    unsigned char b[4];
    PutBE32(b, v);
    return std::string(reinterpret_cast<char *>(b), 4);
}

// The bytes in a buffer of exactly their size, so that the sanitizer sees
// any read past the end.
struct Exact {
    std::vector<UBYTE> bytes;
    explicit Exact(const std::string &s) : bytes(s.begin(), s.end()) {}
    ByteSpan span() const { return ByteSpan(bytes.data(), bytes.size()); }
};

std::string Text(ByteSpan s) { return std::string(reinterpret_cast<const char *>(s.data()), s.size()); }

// What a walk of the chunks gave: "ID:data" per chunk, and "!" when damaged.
std::string WalkChunks(const std::string &body, ULONG lastId = 0) {
    Exact exact(body);
    IffChunks chunks(exact.span(), lastId);
    IffChunk c;
    std::string out;
    while (chunks.Next(&c)) {
        char id[5] = {char(c.id >> 24), char(c.id >> 16), char(c.id >> 8), char(c.id), 0};
        out += std::string(id) + "(" + std::to_string(c.size) + "):" + Text(c.data) + " ";
    }
    return out + (chunks.damaged() ? "!" : ".");
}

std::string WalkStrings(const std::string &records) {
    Exact exact(records);
    IffStrings strings(exact.span());
    IffString s;
    std::string out;
    while (strings.Next(&s))
        out += std::to_string(s.id) + "/" + std::to_string(s.length) + ":" + Text(s.text) + " ";
    return out + (strings.damaged() ? "!" : ".");
}

}  // namespace

TEST(IffChunks, WalksWhatLiesInsideAndStopsAtDamage) {
    struct Case {
        const char *what;
        std::string body;
        std::string walk;
    } cases[] = {
        {"empty body", "", "."},
        {"two chunks, the odd one padded", "ABCD" + BE32(3) + "abc" + '\0' + "EFGH" + BE32(0),
         "ABCD(3):abc EFGH(0): ."},
        {"last odd chunk without its pad byte", "ABCD" + BE32(3) + "abc", "ABCD(3):abc ."},
        {"header cut", "ABCD" + BE32(1) + "a" + '\0' + "EFG", "ABCD(1):a !"},
        {"size one past the end", "ABCD" + BE32(4) + "abc", "!"},
        {"size 0xFFFFFFFF", "ABCD" + BE32(0xFFFFFFFF) + "abc", "!"},
        {"pad byte that ends the body", "ABCD" + BE32(1) + "a" + '\0', "ABCD(1):a ."},
    };
    for (const Case &c : cases) EXPECT_EQ(WalkChunks(c.body), c.walk) << c.what;
}

// The chunk named as the last one takes every byte after its header,
// whatever its size says, and ends the walk.
TEST(IffChunks, TheLastChunkRunsToTheEnd) {
    std::string body = "ABCD" + BE32(1) + "a" + '\0' + "STRS" + BE32(0xFFFFFFF0u) + "rest" + "ABCD" + BE32(0);
    EXPECT_EQ(WalkChunks(body, MakeID('S', 'T', 'R', 'S')),
              "ABCD(1):a STRS(4294967280):restABCD" + BE32(0) + " .");
    EXPECT_EQ(WalkChunks(body), "ABCD(1):a !");
    EXPECT_EQ(WalkChunks("STRS", MakeID('S', 'T', 'R', 'S')), "!");
}

TEST(IffStrings, WalksRecordsAndStopsAtDamage) {
    struct Case {
        const char *what;
        std::string records;
        std::string walk;
    } cases[] = {
        {"none", "", "."},
        {"padded to four", BE32(1) + BE32(2) + "ab" + std::string(2, '\0') + BE32(2) + BE32(4) + "wxyz",
         "1/2:ab 2/4:wxyz ."},
        {"length counting the NUL", BE32(3) + BE32(4) + std::string("abc\0", 4), "3/4:abc ."},
        {"only the counted NUL goes", BE32(3) + BE32(5) + std::string("ab\0\0\0", 5) + std::string(3, '\0'),
         "3/5:" + std::string("ab\0\0", 4) + " ."},
        {"length 0", BE32(7) + BE32(0) + BE32(8) + BE32(1) + "x", "7/0: 8/1:x ."},
        {"last record without its pad bytes", BE32(1) + BE32(3) + "end", "1/3:end ."},
        {"fewer bytes than an ID after the last", BE32(1) + BE32(1) + "a" + std::string(3, '\0') + "abc",
         "1/1:a ."},
        {"an ID without its length", BE32(1) + BE32(1) + "a" + std::string(3, '\0') + "abcdef", "1/1:a !"},
        {"length one past the end", BE32(1) + BE32(5) + "abcd", "!"},
        {"length 0xFFFFFFFF", BE32(1) + BE32(0xFFFFFFFF) + "abcd", "!"},
    };
    for (const Case &c : cases) EXPECT_EQ(WalkStrings(c.records), c.walk) << c.what;
}

TEST(IffOpenForm, ChecksTheHeaderOnly) {
    std::string form = "FORM" + BE32(0) + "CTLG";  // the FORM size is not looked at
    Exact exact(form + "body");
    ByteSpan body;
    ASSERT_TRUE(IffOpenForm(exact.span(), MakeID('C', 'T', 'L', 'G'), &body));
    EXPECT_EQ(Text(body), "body");
    EXPECT_FALSE(IffOpenForm(exact.span(), MakeID('P', 'R', 'E', 'F'), &body));
    for (const std::string &bad :
         {std::string(), std::string("FORM"), form.substr(0, 11), "LIST" + form.substr(4)}) {
        Exact e(bad);
        EXPECT_FALSE(IffOpenForm(e.span(), MakeID('C', 'T', 'L', 'G'), &body)) << bad.size();
    }
}
