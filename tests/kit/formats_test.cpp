/*
 * Holds the formats of requests and save files to fixed bytes, so that a change in field order,
 * width or byte order shows up as a different hex string. Uploads and their signatures are
 * compared with vectors, a save file is encoded and decoded again, and files of versions one and
 * three are read and turned into a current Filesystem. SaveFile::Decode reports what a file says,
 * and building a Filesystem from the result does the upgrade.
 */
#include "base/crypto.h"
#include "base/record.h"
#include "kit/client/envelope.h"
#include "kit/client/records.h"
#include "kit/storage/local_filesystem.h"
#include "kit/storage/save_file.h"

#include <gmock/gmock.h>

// The expected bytes were assembled by hand, with openssl for the cipher and the signatures.
namespace vm::kit {
namespace {

// All sixteen bytes differ, so a swapped order is visible: in the vectors the first three groups
// appear reversed, as 33221100 5544 7766.
const Guid Id = *Guid::TryParse("00112233-4455-6677-8899-aabbccddeeff");

TEST(Formats, UploadAndItsSignatureMatchTheVectors) {
    const Bytes body = ToBson(
        ReqSaveGame{Id, DateTime::FromUnixMs(1000), 2, 5, false, 3, false, {{{"a", MakeBlob(ToBytes("hi"))}}, {"b"}}});
    // After the length, each field is a type byte, its name ending in a zero, and its value with
    // the low byte first: the time 1000 is 0x03e8 and appears as e803000000000000.
    EXPECT_EQ(ToHex(body),
              "cb000000"
              "0567616d655f696400100000000433221100554477668899aabbccddeeff"
              "0974696d657374616d7000e803000000000000"
              "1270726f6772657373000200000000000000"
              "1076657273696f6e0005000000"
              "08666f7263650000"
              "12736176655f636f756e746572000300000000000000"
              "0869735f61646d696e5f736176650000"
              "0366696c65730041000000036d6f6469666965645f66696c6573000f00000005610002000000006869000464656c6574"
              "65645f66696c6573000e0000000230000200000062000000"
              "00");

    const std::string key(84, 'k');
    EXPECT_EQ(SignRequest(key, body, ""), "DlWMYer9Kkuqh+KmPLVBoA==");
    // Same key and body, but another last argument gives another signature. The accented letter
    // ties the vector to the UTF-8 bytes of the text.
    EXPECT_EQ(SignRequest(key, body, "séance"), "8t59c0r7HRcJU8l5aXGsnQ==");
}

// The field "power" stays in the document with the null type 0a; it is not left out.
TEST(Formats, AbsentValuesAreSentAsNull) {
    EXPECT_EQ(ToHex(ToBson(RaitingsGetRoomRequest{"k", std::nullopt, true})),
              "1f000000026b696e6400020000006b000a706f77657200086c617a79000100");
}

TEST(Formats, SaveFileMatchesTheVector) {
    Crypt crypt{Bytes(32), Bytes(16)};
    // Key and IV are the bytes 0, 1, 2 and so on, which keeps the cipher text the same on every
    // run.
    std::iota(crypt.Key.begin(), crypt.Key.end(), 0);
    std::iota(crypt.Iv.begin(), crypt.Iv.end(), 0);
    MemoryFilesystem files;
    files.Put("gold", "250");
    // Encoding writes the counter raised by one: 7 here is 08 in the vector and 8 when read back.
    // Progress 0x0102 has two different bytes, so its order shows, as 0201.
    const SaveFile save{{.Id = Id, .DeviceId = "st_d", .Progress = 0x0102, .SaveCounter = 7, .Nickname = "Ann"},
                        FileSerializationHelper::SerializeFilesToBinary(files.FilesCollection())};
    const std::string withoutTrailer =
        "33221100554477668899aabbccddeeff0473745f640002010000000000000500000001080000000000000003416e6e"
        "20000000"
        "3b56746db7409a5a70c126927fe7fe12953013c0bc1f52a9a8c780e7a31455c9"
        "2c289ae0";
    EXPECT_EQ(ToHex(save.Encode(crypt)), withoutTrailer + "484352436995981b");

    // Nine other bytes in place of the eight-byte trailer do not keep the file from being read.
    const SaveFile read = SaveFile::Decode(*FromHex(withoutTrailer + "0123456789abcdef01"), crypt);
    EXPECT_EQ(read.payload, save.payload);
    EXPECT_EQ(read.meta.SaveCounter, 8);
    // Stringify prints the bytes in the order in which they are stored, so the first three groups
    // come out reversed against the text that Id was parsed from.
    EXPECT_EQ(GuidExt::Stringify(read.meta.Id), "33221100-5544-7766-8899-aabbccddeeff");
}

TEST(Formats, FileWhoseNameIsNotUtf8IsLeftOutOfTheSave) {
    // The byte ff occurs nowhere in valid UTF-8, so the second name cannot be text.
    const BlobMap files{{"gold", MakeBlob(ToBytes("250"))}, {"go\xffld", MakeBlob(ToBytes("9999"))}};
    const Filesystem save(GameSave{._id = Id, .version = 5, .files = files});
    EXPECT_THAT(save.FilesCollection(), testing::ElementsAre(testing::Key("gold")));
}

TEST(Formats, VersionOneFileIsUpgraded) {
    const Bytes file = *FromHex("33221100554477668899aabbccddeeff0164017309000000000000000100000000"
                                "100000000100000004676f6c6403000000323530"
                                "7538cf64");
    // The payload is plain, as the bytes of "gold" and "250" in the hex show, so an empty Crypt is
    // enough.
    const Filesystem save(SaveFile::Decode(file, {}));
    // The file stores the ids "d" and "s"; the upgrade puts "unk_" in front of both.
    EXPECT_EQ(save.Meta(), (FSMeta{.Id = Id, .DeviceId = "unk_d", .SocialId = "unk_s", .Progress = 9}));
    EXPECT_EQ(*save.FilesCollection().at("gold")->Data(), ToBytes("250"));
}

TEST(Formats, VersionThreeFileHasACounterButNoNickname) {
    // Plain payload of no files, after a device id "d", no social id, progress 9 and counter 4.
    const Bytes file = *FromHex("33221100554477668899aabbccddeeff01640009000000000000000300000000"
                                "0400000000000000"
                                "0400000000000000"
                                "1cdf4421");
    const SaveFile read = SaveFile::Decode(file, {});
    EXPECT_EQ(read.meta.Version, 3u);
    EXPECT_EQ(read.meta.SaveCounter, 4);
    EXPECT_EQ(read.meta.Nickname, "");
    const Filesystem save(read);
    // Decoding left the version at 3; it is the Filesystem that raises it to the current one.
    EXPECT_EQ(save.Meta().Version, FSMeta::FS_VERSION);
    EXPECT_EQ(save.Meta().DeviceId, "d") << "without a social id the ids keep their old form";
    // This is the standard check value of CRC-32 for the digits 1 to 9.
    EXPECT_EQ(Filesystem::GetCRC32(AsBytes("123456789")), 0xCBF43926u);
}

} // namespace
} // namespace vm::kit
