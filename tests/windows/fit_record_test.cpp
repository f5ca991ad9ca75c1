// The kept text fits: their file form reads back as written, a damaged file is never trusted,
// and a record holds only while its conditions and watched files are as they were.
#include "platform/fit_record.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using platform::FitChoice;
using platform::FitRecord;

namespace {

// The texts are chosen to be awkward for a line-based file: a percent sign, a tab and spaces in
// the conditions, spaces and non-ASCII letters in a path, and face names of several words. All
// three kinds of choice used in these tests appear.
FitRecord sample(const std::string& watchedFile) {
    FitRecord r;
    r.conditions = {"qt 6.4.2", "screen 2.000000 96.000000 96.000000", "env LANG=zh_CN.UTF-8 %x",
                    "xft Xft.dpi:\t120;"};
    // The states are taken at the moment of the call, so the caller has to create the watched file
    // first. The second path is expected to be missing, which puts an absent file into the record
    // as well.
    r.watched = {{watchedFile, platform::pathState(watchedFile)},
                 {"/nowhere/at all/字体", platform::pathState("/nowhere/at all/字体")}};
    // Both sizes are exact binary fractions (14.25 is 57/4, 5.375 is 43/8), so they can be
    // compared for equality after the trip through text.
    r.choices = {{"4500027874829b3db714036f7bb294a7", {FitChoice::Kind::Face, "ar pl uming cn", 14.25}},
                 {"45e79bb5559378c061e94a6f58550ee2", {FitChoice::Kind::Face, "Noto Serif CJK SC", 5.375}},
                 {"91f6974a5216a4f872bb530d834d323f", {FitChoice::Kind::Design, "", 0}},
                 {"afefb87acb337acc00944da24c08339c", {FitChoice::Kind::Smallest, "", 0}}};
    return r;
}

struct Scratch {
    std::string dir;
    Scratch() {
        // mkdtemp writes the directory's final name over the X's, so this has to be a writable
        // array and not a pointer to a literal.
        char name[] = "/tmp/qj-fit-record-XXXXXX";
        dir = mkdtemp(name);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string file(const char* name, const char* text) const {
        const std::string path = dir + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the text is on file before
        // a caller asks for the path's state.
        std::ofstream(path) << text;
        return path;
    }
};

bool same(const FitRecord& a, const FitRecord& b) {
    return a.conditions == b.conditions && a.watched == b.watched && a.choices == b.choices;
}

} // namespace

TEST(FitRecord, ReadsBackAsWritten) {
    Scratch s;
    const FitRecord r = sample(s.file("fonts.conf", "<fontconfig/>"));
    const std::optional<FitRecord> back = platform::readFitRecord(platform::writeFitRecord(r));
    ASSERT_TRUE(back);
    EXPECT_TRUE(same(*back, r));
    EXPECT_EQ(back->watched.at("/nowhere/at all/字体"), "absent");
    EXPECT_EQ(back->choices.at("45e79bb5559378c061e94a6f58550ee2").points, 5.375);
}

// Cut anywhere, or any byte changed, the file is not read at all.
TEST(FitRecord, DamagedIsNeverTrusted) {
    Scratch s;
    const std::string text = platform::writeFitRecord(sample(s.file("fonts.conf", "<fontconfig/>")));
    // The cuts run from the empty text up to one byte short of the whole, so a lost final newline
    // is tried too.
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_FALSE(platform::readFitRecord(text.substr(0, cut))) << "cut at " << cut;
    for (std::size_t i = 0; i < text.size(); ++i)
        for (char by : {'\x01', '\x20'}) {
            std::string damaged = text;
            // Each mask flips a single bit, so the byte is sure to differ. 0x20 also turns a
            // letter into its other case, 'a' into 'A', which a reader taking hex digits in either
            // case would let through.
            damaged[i] = static_cast<char>(damaged[i] ^ by);
            EXPECT_FALSE(platform::readFitRecord(damaged)) << "byte " << i << " changed";
        }
    EXPECT_FALSE(platform::readFitRecord(text + "fit 00 D\n")) << "a line added";
    // The explicit length is needed: built from the literal alone, the string would end at the
    // zero byte and be empty, leaving the text undamaged.
    EXPECT_FALSE(platform::readFitRecord(std::string("\0", 1) + text));
}

// Well-formed under a right checksum, yet not such a record: a size that is no size, a second
// choice for one key, an unknown line.
TEST(FitRecord, RefusesWhatTheWriterNeverWrites) {
    const std::string header = "qiaojiang text fit 1\nsum ";
    auto signedText = [&](const std::string& body) {
        // The checksum as the writer makes it: write a record, then swap its body.
        FitRecord empty;
        const std::string base = platform::writeFitRecord(empty);
        std::uint64_t h = 0xcbf29ce484222325ull;
        // Bytes are taken as unsigned, because a negative char would be sign-extended and change
        // the upper bits of the hash. The multiplication wraps modulo 2^64.
        for (unsigned char c : body) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
        // Sixteen digits, padded with leading zeros, and the terminating zero.
        char sum[17];
        std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(h));
        EXPECT_EQ(base.substr(0, header.size()), header);
        return header + sum + "\n" + body;
    };
    // This accepted body proves the checksum made above is right, so the refusals below come from
    // the bodies themselves.
    EXPECT_TRUE(platform::readFitRecord(signedText("fit ab F 10.5 ar%20pl%20uming%20cn\n")));
    for (const char* body :
         {"fit ab F nan ar\n", "fit ab F 1e999 ar\n", "fit ab F -3 ar\n", "fit ab F 10 %\n",
          "fit ab D\nfit ab S\n", "fit ab X\n", "fit ab F 10.5 ar pl\n", "look ab\n", "if a b\n",
          "watch /a x\nwatch /a y\n", "fit ab D", "if %4\n", "if %41\n"})
        EXPECT_FALSE(platform::readFitRecord(signedText(body))) << body;
}

TEST(FitRecord, HoldsWhileNothingItWatchesChanged) {
    Scratch s;
    const std::string conf = s.file("fonts.conf", "<fontconfig/>");
    const FitRecord r = sample(conf);
    EXPECT_TRUE(platform::fitRecordHolds(r, r.conditions));

    std::vector<std::string> other = r.conditions;
    other[1] = "screen 1.000000 96.000000 96.000000";
    EXPECT_FALSE(platform::fitRecordHolds(r, other)) << "another scale";

    // A watched path may have no file behind it: the record holds while it stays missing and fails
    // once the file appears.
    FitRecord added = r;
    const std::string later = s.dir + "/later.conf";
    added.watched[later] = platform::pathState(later);
    EXPECT_TRUE(platform::fitRecordHolds(added, r.conditions));
    s.file("later.conf", "<fontconfig/>");
    EXPECT_FALSE(platform::fitRecordHolds(added, r.conditions)) << "a file made where none was";

    // Only the modification time is set; the access time is left and the content stays the same. A
    // fixed time far in the past cannot coincide with that of the file just written.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, conf.c_str(), times, 0), 0);
    EXPECT_FALSE(platform::fitRecordHolds(r, r.conditions)) << "a file changed";
    FitRecord again = r;
    again.watched[conf] = platform::pathState(conf);
    EXPECT_TRUE(platform::fitRecordHolds(again, r.conditions));
    ASSERT_EQ(unlink(conf.c_str()), 0);
    EXPECT_FALSE(platform::fitRecordHolds(again, r.conditions)) << "a file gone";

    // The conditions match here, so the empty watch list alone makes the record fail.
    EXPECT_FALSE(platform::fitRecordHolds(FitRecord{r.conditions, {}, r.choices}, r.conditions))
        << "nothing watched: nothing known of the fonts";
}
