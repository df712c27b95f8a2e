/*
 * Checks the base library's value types and helpers against fixed expectations: digests and
 * ciphers, strict number parsing, Unicode text, quoting, calendar dates and random sources.
 * Further tests cover what is kept on disk, namely preferences, durable writes and locks. Tests
 * that depend on the clock or on files make their own Sandbox or TempFolder, so they start from a
 * known state. The durable write test forks, since only a process that really dies shows what a
 * crash leaves behind.
 */
#include "base/crypto.h"
#include "base/date_time.h"
#include "base/frame_loop.h"
#include "base/math.h"
#include "base/preferences.h"
#include "base/random.h"
#include "base/text.h"
#include "base/write_probe.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vm {
namespace {

TEST(Crypto, MatchesPublishedAndOpensslVectors) {
    EXPECT_EQ(ToHex(HmacMd5(AsBytes("Jefe"), AsBytes("what do ya want for nothing?"))),
              "750c783e6ab0b503eaa86e310a5db738");
    EXPECT_EQ(Crc32(AsBytes("123456789")), 0xCBF43926u);
    const Bytes key(32, 'k'), iv(16, 'i');
    // The five bytes of the text are padded to one block of 16. A cipher cut to 15 bytes is no
    // whole block, so decrypting it throws.
    const Bytes cipher = AesEncrypt(key, iv, AsBytes("hello"));
    EXPECT_EQ(ToBase64(cipher), "aRyXOIIhJzBhh+BthfFstw==");
    EXPECT_EQ(AesDecrypt(key, iv, *FromBase64(ToBase64(cipher))), ToBytes("hello"));
    EXPECT_THROW(AesDecrypt(key, iv, ByteView(cipher).first(15)), Error);
    for (const char* bad : {"a", "a===", "a=b=", "!!!!"})
        EXPECT_FALSE(FromBase64(bad)) << bad;
}

TEST(Text, NumbersAreReadStrictly) {
    // Spaces around the number and a single plus sign are accepted. Of the refused ones,
    // 2147483648 is one above the largest int and 1e99 is beyond a float.
    EXPECT_EQ(ParseInt(" +5 "), 5);
    EXPECT_EQ(ParseFloat("-1.5e1"), -15);
    for (const char* bad : {"", "12x", "1.0", "+-1", "2147483648"})
        EXPECT_FALSE(TryParseInt(bad)) << bad;
    for (const char* bad : {"1,5", "nan", "inf", "1e99"})
        EXPECT_FALSE(TryParseFloat(bad)) << bad;
}

TEST(Text, KnowsUnicode) {
    EXPECT_EQ(ToLower("ЁЖ Čx"), "ёж čx");
    EXPECT_EQ(FirstCharacters("день", 1), "д");
    // The emoji lies outside the basic plane and takes two UTF-16 units, so the length is 1 + 2.
    EXPECT_EQ(Utf16Length("я😀"), 3u);
    // The first two bytes are an overlong form of zero and the last two a cut-off sequence; each
    // pair becomes one replacement character, not one per byte.
    EXPECT_EQ(DecodeUtf8("\xC0\x80\xE2\x82"), U"\uFFFD\uFFFD");
    EXPECT_EQ(PercentEncode("a b&я"), "a%20b%26%D1%8F");
    for (const char32_t digit : {U'7', U'\u0663', U'\u096F', U'\uFF10', U'\U000104A9'})
        EXPECT_TRUE(IsAnyDigit(digit)) << static_cast<int>(digit);
    for (const char32_t other : {U'a', U'\u0670', U'\uFF1A', U'\u00B2', U'\u2167'})
        EXPECT_FALSE(IsAnyDigit(other)) << static_cast<int>(other);
    // IsDigit is the narrower test: it refuses this Arabic digit, which IsAnyDigit accepts above.
    EXPECT_FALSE(IsDigit(U'\u0663'));
    EXPECT_TRUE(IsLetter(U'Ж'));
    EXPECT_TRUE(IsLetter(U'ř'));
}

TEST(Text, QuotedReadsBackAsTheSameBytesAndShowsWhatDoesNotDraw) {
    const std::pair<std::string, std::string> cases[] = {{"w1\\\\x", R"("w1\\\\x")"},
                                                         {"w1\\x\"", R"("w1\\x\"")"},
                                                         {"a b", R"("a b")"},
                                                         {"ann\x1b[2J\n", R"("ann\x1b[2J\x0a")"},
                                                         {"\xff\xc2\x80", R"("\xff\u{0080}")"},
                                                         {"bob\u200b", R"("bob\u{200b}")"},
                                                         {"\ufeffbob\u202e", R"("\u{feff}bob\u{202e}")"},
                                                         {"\u3164\u00a0", R"("\u{3164}\u{00a0}")"},
                                                         {"Рыцарь", R"("Рыцарь")"},
                                                         {"", R"("")"}};
    for (const auto& [text, quoted] : cases) {
        EXPECT_EQ(QuoteText(text), quoted);
        EXPECT_EQ(UnquoteText(quoted), text) << quoted;
        EXPECT_EQ(UnquoteText(QuoteText(text, 6)), text) << quoted;
    }
    // With the second argument even a letter that draws is escaped, here padded to six hex digits.
    EXPECT_EQ(QuoteText("é", 6), R"("\u{0000e9}")");
    // Among these are a closing quote that is itself escaped, a \x with one digit only, and d800,
    // a surrogate that is no character by itself.
    for (const char* notQuoted :
         {"abc", "\"", R"("a"b")", R"("a\")", R"("\q")", R"("\x4")", R"("\u{d800}")", R"("\u{}")"})
        EXPECT_FALSE(UnquoteText(notQuoted)) << notQuoted;
}

TEST(Text, TellsWhatDrawsNothing) {
    for (const char* hidden : {"\u200b", "\ufeff", "\u200e", "\u200f", "\u202e", "\u2066", "\u061c", "\u2060"}) {
        EXPECT_TRUE(IsFormatCharacter(DecodeUtf8(hidden).at(0))) << hidden;
        EXPECT_FALSE(IsPrintableText(std::string("id") + hidden)) << hidden;
    }
    for (const char* invisible : {"", "   ", "\u200b\u200b", "\u3164", " \u00a0\u3000\u2800", "\ufe0f"})
        EXPECT_TRUE(IsInvisibleText(invisible)) << invisible;
    // One character that draws is enough, whatever fillers stand around it.
    for (const char* shown : {"a", " .", "\u200bя", "\u3164\u3164x", "😀"})
        EXPECT_FALSE(IsInvisibleText(shown)) << shown;
}

TEST(Dates, SpanTheWholeCalendarAndReadZones) {
    // Adding days stops at the ends of the calendar instead of overflowing.
    EXPECT_EQ(DateTime().AddDays(-1).ToIso(), "0001-01-01T00:00:00Z");
    EXPECT_EQ(DateTime().AddDays(1e30).ToIso(), "9999-12-31T23:59:59.999Z");
    // 01:30 at +03:00 is 22:30 of the day before in UTC, which is 29 February in a leap year; the
    // fraction is cut to milliseconds.
    EXPECT_EQ(DateTime::Parse("2024-03-01T01:30:00.1234567+03:00").ToIso(), "2024-02-29T22:30:00.123Z");
    EXPECT_EQ(DateTimeOffset::TryParse("2024-03-01T01:30:00-03:30")->ToIso(), "2024-03-01T01:30:00-03:30");
    // A time before 1970 is rounded down, so -1 ms falls in second -1 and not in second 0.
    EXPECT_EQ(DateTime::FromUnixMs(-1).UnixSeconds(), -1);
    for (const char* bad : {"", "2023-02-29", "2024-1-01", "2024-01-01T24:00", "2024-01-01x"})
        EXPECT_FALSE(DateTime::TryParse(bad)) << bad;
}

TEST(Dates, ASetClockMovesOnlyWithFramesAndAdvance) {
    const test::Sandbox sandbox;
    const double uptime = Clock::Uptime();
    // Two seconds of frames and the hour added by hand make the 3602 seconds of uptime; real time
    // spent in the test does not count.
    FrameLoop::Run(2, 0.25);
    Clock::Advance(TimeSpan::FromHours(1));
    EXPECT_EQ(Clock::Now().ToIso(), "2027-03-10T10:00:02Z");
    EXPECT_DOUBLE_EQ(Clock::Uptime() - uptime, 3602);
}

TEST(RandomSources, RepeatBySeedAndDoNotDisturbEachOther) {
    Random::SeedAll(7);
    const int first = Random::ForUtils().Next();
    Random::SeedAll(7);
    // This draw comes between the seeding and the repeated draw; if the sources shared a state,
    // the number would differ from the first.
    Random::ForViews().Next();
    EXPECT_EQ(Random::ForUtils().Next(), first);

    Random random(1);
    std::set<int> seen;
    // The upper bound is exclusive, so -1 to 2 gives three values; an empty range such as 3 to 3
    // returns its lower bound.
    for (int i = 0; i < 100; ++i)
        seen.insert(random.Next(-1, 2));
    EXPECT_THAT(seen, testing::ElementsAre(-1, 0, 1));
    EXPECT_EQ(random.Next(3, 3), 3);
}

TEST(PreferenceFile, SurvivesARestartAndIsSetAsideWhenCorrupt) {
    const test::Sandbox sandbox;
    const Path file = sandbox.folder / "preferences.json";
    Preferences::Open(file);
    Preferences::SetInt("quality", 2);
    Preferences::SetFloat("volume", 0.3f);
    // Opening the file again stands for a restart: the values must now come from disk.
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("quality"), 2);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.3f);
    EXPECT_EQ(Preferences::GetString("quality", "none"), "none");

    // The JSON breaks off, so the saved 2 is lost and the caller's default applies, but the broken
    // text is kept under another name.
    WriteFileDurably(file, AsBytes("{\"quality\":"));
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("quality", 1), 1);
    EXPECT_EQ(ReadFileText(file.string() + ".bad1"), "{\"quality\":");
}

TEST(DurableWrites, AProcessKilledAtAnyStageLeavesTheOldFileOrTheNewOne) {
    const test::TempFolder folder;
    const Path file = folder / "save";
    const std::string longer(70'000, 'n');
    for (const auto& [stage, expected] :
         {std::pair(WriteStage::HalfWritten, "old"), std::pair(WriteStage::Written, "old"),
          std::pair(WriteStage::Renamed, "new")}) {
        WriteFileDurably(file, AsBytes("old"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The probe is set after the fork and so exists in the child alone. SIGKILL cannot be
            // caught, which means no destructor or cleanup runs, as in a real crash.
            SetWriteProbe([stage](const Path&, ByteView, WriteStage reached) {
                if (reached == stage)
                    raise(SIGKILL);
            });
            WriteFileDurably(file, AsBytes(stage == WriteStage::Renamed ? "new" : longer));
            // Reached only if the probe never fired; the parent then sees a normal exit and fails
            // the check for a signal. _exit also keeps the child from running the test program's
            // own exit handlers.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(ReadFileText(file), expected) << static_cast<int>(stage);
        // What the killed write left beside the file is no obstacle to the next one.
        WriteFileDurably(file, AsBytes("next"));
        EXPECT_EQ(ReadFileText(file), "next");
    }
}

TEST(FileLocks, AreExclusiveUntilReleased) {
    const test::TempFolder folder;
    auto first = FileLock::TryAcquire(folder / "lock");
    EXPECT_TRUE(first);
    // The lock holds even against a second attempt from the same process.
    EXPECT_FALSE(FileLock::TryAcquire(folder / "lock"));
    first.reset();
    EXPECT_TRUE(FileLock::TryAcquire(folder / "lock"));
}

} // namespace
} // namespace vm
