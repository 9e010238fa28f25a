/*
 * Exercises the save format from three sides: profiles written and read back, small streams built
 * byte by byte, and files exchanged with the runtime's formatter through MonoPeer. FullProfile
 * supplies the data for the round trips and the sanitiser cases. Stream appends records one field
 * at a time, and StreamCases pairs the resulting bytes with the error text expected from
 * ReadProfile, or with none. ReadProfile has three outcomes: a profile, possibly with notes; an
 * error; or neither, for a null root. The MonoPeer tests are skipped where the peer is not
 * available.
 */
#include "data/SaveFormat.h"

#include "tests/data/MonoPeer.h"
#include "tests/data/ProfileDump.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <regex>

namespace game {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the same profile on each call, since the generator's seed and the dates are fixed; the
// determinism test relies on that. The sanitiser test also counts on the 5 x 14 = 70 levels made
// here.
PlayerModel FullProfile() {
    std::mt19937 random(7);
    PlayerModel p = PlayerModel::Create(DateTime::FromUtc(2026, 12, 22, 9, 15, 0), random);
    // The ë takes two bytes in UTF-8, so the name's byte length differs from its character count.
    p.name = "Rider Zoë";
    p.country = "FR";
    p.sound = 0.5f;
    p.quality = 4;
    p.driveDirect = DriveDirect::Right;
    p.driveType = DriveMobile::Button;
    p.currentGold = 98765;
    p.currentLevel = 7;
    p.currentMode = 2;
    p.dayLogin = 3;
    p.lastClaim = DateTime::FromUtc(2026, 12, 21, 23, 0, 0);
    p.completeCount = 19;
    for (int mode = 0; mode < 5; ++mode)
        for (int id = 1; id <= 14; ++id) {
            LevelModelSave l;
            l.ID = id;
            l.Mode = static_cast<LEVEL_MODE>(mode);
            l.Unlock = id < 4;
            // Cycles through 1, 2, 3, 0, so every star count from 0 to 3 appears.
            l.Star = id % 4;
            // The times are whole numbers plus a half or a quarter, which a float holds exactly,
            // so they can be compared without a tolerance.
            l.Time = 20.5f + static_cast<float>(id);
            l.BestTime = 19.25f + static_cast<float>(id);
            l.FirstTime = id > 2;
            p.levelData.push_back(l);
        }
    for (int id = 1; id <= 8; ++id)
        p.listCar.push_back({id, id % 3, id * 2, id == 1, id + 10, id % 2 == 0});
    for (auto* list : {&p.listChar, &p.listColor, &p.listVolant, &p.listDecal, &p.listWheel, &p.listHelmet})
        for (int id = 1; id <= 6; ++id)
            list->push_back({id, id == 1, id - 1, 2 * id, id % 2 == 1});
    // Leaves one list empty among filled ones, so the empty case takes part in the same round
    // trips.
    p.listDecal.clear();
    p.remoteConfig.Version = "1.4.2";
    p.remoteConfig.InterStartLevel = true;
    p.remoteConfig.TimeLoadBanner = 12.5f;
    p.freeCoin = 3;
    p.version = 12;
    return p;
}

// The empty braces become the end-of-stream iterator, so the whole file is taken. A file that
// cannot be opened gives an empty vector.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream is flushed and closed when the function returns, so the peer can open the finished
// file straight afterwards.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(SaveFormat, RoundTripKeepsEveryField) {
    const PlayerModel profile = FullProfile();
    const ProfileReadResult read = ReadProfile(WriteProfile(profile));
    ASSERT_TRUE(read.Ok()) << read.error;
    // Comparing text dumps prints the differing values on a mismatch; the == below only answers
    // yes or no.
    EXPECT_EQ(testing::DumpProfile(*read.profile), testing::DumpProfile(profile));
    EXPECT_TRUE(*read.profile == profile);
    // A note here would mean, for example, that the writer left out a member or wrote one the
    // reader does not know.
    EXPECT_TRUE(read.notes.empty());
}

TEST(SaveFormat, WriterIsDeterministic) {
    EXPECT_EQ(WriteProfile(FullProfile()), WriteProfile(FullProfile()));
}

TEST(SaveFormat, TrailingBytesAfterTheEndAreIgnored) {
    Bytes bytes = WriteProfile(FullProfile());
    // These bytes follow the end record, so the reader has to stop there and must not demand that
    // the input is used up.
    bytes.insert(bytes.end(), {0x05, 0xFF, 0x13, 0x00, 0x42});
    const ProfileReadResult read = ReadProfile(bytes);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.profile->currentGold, 98765);
}

TEST(SaveFormat, TornFilesFailCleanly) {
    // Two records per list still cover every record kind the writer emits.
    PlayerModel small = FullProfile();
    // listDecal is left out because FullProfile clears it: resize(2) would add two default records
    // to it instead of trimming. It stays the empty list of this stream.
    for (auto* list :
         {&small.listChar, &small.listColor, &small.listVolant, &small.listWheel, &small.listHelmet})
        list->resize(2);
    small.levelData.resize(2);
    small.listCar.resize(2);
    const Bytes bytes = WriteProfile(small);
    // Every cut in the header, the root's class description and the end; every third byte between.
    for (std::size_t length = 0; length < bytes.size();
         length += (length < 400 || length + 40 > bytes.size()) ? 1 : 3) {
        // The length stops short of the full size, so each prefix lacks at least the final byte.
        // In a file of 2000 bytes the cuts are 0 to 400 one by one, then 403, 406 and so on until
        // fewer than 40 bytes remain, then one by one again.
        const ProfileReadResult read = ReadProfile(std::span(bytes.data(), length));
        ASSERT_FALSE(read.Ok()) << "prefix of " << length << " bytes loaded";
        ASSERT_FALSE(read.error.empty());
    }
}

TEST(SaveFormat, RandomBytesFailWithAnError) {
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 1 to 300. With the fixed seed a failing round comes back on the next
        // run.
        Bytes bytes(1 + random() % 300);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        const ProfileReadResult read = ReadProfile(bytes);
        EXPECT_FALSE(read.Ok());
    }
}

// ---- Hand-built streams: the smallest graphs that show each rule.

class Stream {
public:
    // Each builder appends to bytes and returns *this, so calls chain in the order the fields have
    // in the stream. Nothing is checked here, which lets a case write wrong ids, tags or lengths
    // on purpose.
    Stream& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 300 becomes 2C 01 00 00 and -1 becomes four FF bytes.
    Stream& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // The length prefix counts bytes and is written in groups of seven bits, lowest first, with
    // the top bit set while more follow. A length of 300 gives AC 02: the low seven bits 2C with
    // the top bit set, then 300 >> 7 = 2. Below 128 the prefix is a single byte.
    Stream& Str(const std::string& s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Writes the header record, then a record declaring library 2. The class records built below
    // name that library by default, so they depend on this call coming first. The parameters let a
    // case ask for a null root (0) or a different major version.
    Stream& Header(std::int32_t root = 1, std::int32_t major = 1) {
        return U8(0).I32(root).I32(-1).I32(major).I32(0).U8(12).I32(2).Str("Game");
    }
    // A class record whose members are all Int32, followed by their values.
    Stream& IntClass(std::int32_t id, const std::string& name,
                     const std::vector<std::pair<std::string, int>>& members, std::int32_t library = 2) {
        // The order is fixed: all member names, one kind tag per member, one type byte per member,
        // the library id, and only then the values. A single member age = 30 therefore ends in 0,
        // 8, library 2, 30.
        U8(5).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        for (auto& m : members)
            Str(m.first);
        for (std::size_t i = 0; i < members.size(); ++i)
            U8(0);
        for (std::size_t i = 0; i < members.size(); ++i)
            U8(8);
        I32(library);
        for (auto& m : members)
            I32(m.second);
        return *this;
    }
    // Root with one String member "name" whose value record the caller writes next.
    Stream& RootWithName(std::int32_t id = 1) {
        // The tag 1 for text takes no type detail, so the library id follows it directly.
        return U8(5).I32(id).Str("Crestline.Data.PlayerModel").I32(1).Str("name").U8(1).I32(2);
    }
    // Root with one list member "levelData" whose value record the caller writes next.
    Stream& RootWithLevels() {
        // Tag 3 takes the member's full type name as its detail, which comes before the library
        // id.
        return U8(5)
            .I32(1)
            .Str("PlayerModel")
            .I32(1)
            .Str("levelData")
            .U8(3)
            .Str("System.Collections.Generic.List`1[[LevelModelSave, Game]]")
            .I32(2);
    }
    // Writes the list object only: _items as a reference to itemsRef, then _size and a _version of
    // 0. The array it points to is a separate record that the caller adds. A list record has no
    // library id of its own; the I32(2) in the middle belongs to the type LevelModelSave[].
    Stream& LevelList(std::int32_t id, std::int32_t itemsRef, std::int32_t size) {
        return U8(4)
            .I32(id)
            .Str("System.Collections.Generic.List`1[[LevelModelSave, Game]]")
            .I32(3)
            .Str("_items")
            .Str("_size")
            .Str("_version")
            .U8(4)
            .U8(0)
            .U8(0)
            .Str("LevelModelSave[]")
            .I32(2)
            .U8(8)
            .U8(8)
            .U8(9)
            .I32(itemsRef)
            .I32(size)
            .I32(0);
    }
    Stream& End() { return U8(11); }

    Bytes bytes;
};

// One row of the table: the finished bytes and the outcome ReadProfile must give for them.
struct StreamCase {
    const char* name;
    Bytes bytes;
    const char* errorContains; // nullptr: the stream loads
};

// GoogleTest finds this function through the argument's namespace, so it has to stay next to
// StreamCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveFormatStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SaveFormatStreams, LoadsOrFailsAsExpected) {
    const StreamCase& c = GetParam();
    const ProfileReadResult read = ReadProfile(c.bytes);
    if (!c.errorContains) {
        EXPECT_TRUE(read.Ok()) << read.error;
    } else {
        EXPECT_FALSE(read.Ok());
        // Matching part of the message shows that the stream failed for the intended reason and
        // not at some other check.
        EXPECT_NE(read.error.find(c.errorContains), std::string::npos) << read.error;
    }
}

// The .bytes at the end of a chain is copied into the row before the temporary Stream is
// destroyed. A row's position becomes part of its test name, so inserting a row renames the tests
// after it.
std::vector<StreamCase> StreamCases() {
    std::vector<StreamCase> cases;
    cases.push_back({"one member, others default",
                     Stream().Header().IntClass(1, "PlayerModel", {{"currentGold", 5}}).End().bytes,
                     nullptr});
    // The row also shows that PlayerModel is accepted under a namespace other than Crestline.Data.
    cases.push_back(
        {"unknown member is skipped",
         Stream().Header().IntClass(1, "My.Game.PlayerModel", {{"futureThing", 3}, {"age", 30}}).End().bytes,
         nullptr});
    // .NET stores a private field of a base class as class name, plus sign, field name; the part
    // after the plus is the member's own name.
    cases.push_back({"inherited private prefix is stripped",
                     Stream().Header().IntClass(1, "PlayerModel", {{"PlayerModelBase+age", 30}}).End().bytes,
                     nullptr});
    // The record is well formed and its library is declared, so the class name alone has to cause
    // the refusal.
    cases.push_back({"class outside the allow-list",
                     Stream().Header().IntClass(1, "System.Diagnostics.Process", {{"x", 1}}).End().bytes,
                     "not part of a profile"});
    // RemoteConfig may occur inside a profile, so it gets through the allow-list and fails only
    // because it is the root.
    cases.push_back({"root of another class",
                     Stream().Header().IntClass(1, "RemoteConfig", {{"BannerSize", 1}}).End().bytes,
                     "not a PlayerModel"});
    // The type byte is 11 where IntClass writes 8, so currentGold is declared as a different plain
    // type. The value that follows is complete, and the error has to name the member.
    cases.push_back({"wrong member type",
                     Stream()
                         .Header()
                         .U8(5)
                         .I32(1)
                         .Str("PlayerModel")
                         .I32(1)
                         .Str("currentGold")
                         .U8(0)
                         .U8(11)
                         .I32(2)
                         .I32(0)
                         .End()
                         .bytes,
                     "currentGold"});
    // The header declares library 2, while this class record names 7.
    cases.push_back({"undeclared library",
                     Stream().Header().IntClass(1, "PlayerModel", {{"age", 1}}, 7).End().bytes,
                     "undeclared library"});
    cases.push_back({"header version 2", Stream().Header(1, 2).End().bytes, "version"});
    // The class record is complete, but a stream that stops before the end record still counts as
    // cut off.
    cases.push_back(
        {"no end record", Stream().Header().IntClass(1, "PlayerModel", {{"age", 1}}).bytes, "end of file"});
    cases.push_back({"second header", Stream().Header().U8(0).End().bytes, "not expected"});
    // These rows share one name; the index added by the name generator below keeps the tests
    // distinct.
    for (std::uint8_t banned : {2, 3, 21, 22, 99})
        cases.push_back(
            {"banned record type", Stream().Header().U8(banned).I32(1).End().bytes, "not expected"});
    // Texts and classes draw their ids from one set, so a text with id 1 collides with the root.
    cases.push_back(
        {"duplicate object id",
         Stream().Header().U8(6).I32(1).Str("x").IntClass(1, "PlayerModel", {{"age", 1}}).End().bytes,
         "defined twice"});
    // Header() has already declared library 2.
    cases.push_back(
        {"duplicate library id", Stream().Header().U8(12).I32(2).Str("Again").End().bytes, "twice"});
    cases.push_back({"reference to an undefined object",
                     Stream().Header().RootWithName().U8(9).I32(99).End().bytes, "undefined"});
    // The text is a record of its own ahead of the root, and the member only points to its id, 5.
    cases.push_back({"shared string by reference",
                     Stream().Header().U8(6).I32(5).Str("Ana").RootWithName().U8(9).I32(5).End().bytes,
                     nullptr});
    cases.push_back(
        {"null text keeps the default", Stream().Header().RootWithName().U8(10).End().bytes, nullptr});
    // RemoteConfig is an accepted class, so the failure has to come from the member being declared
    // as text.
    cases.push_back(
        {"text member holding a class",
         Stream().Header().RootWithName().IntClass(3, "RemoteConfig", {{"BannerSize", 1}}).End().bytes,
         "not text"});
    // Record 1 describes no members itself but borrows the description of an earlier object. Here
    // that is -40, which was not defined before.
    cases.push_back({"class with unknown metadata", Stream().Header().U8(1).I32(1).I32(-40).End().bytes,
                     "unknown class"});
    // The first four prefix bytes add only zero bits and ask for another byte. The fifth puts 0x10
    // at bit 28, so the length would be 16 x 2^28 = 2^32, more than 32 bits can hold.
    cases.push_back({"string length prefix of six bytes",
                     Stream()
                         .Header()
                         .RootWithName()
                         .U8(6)
                         .I32(3)
                         .U8(0x80)
                         .U8(0x80)
                         .U8(0x80)
                         .U8(0x80)
                         .U8(0x10)
                         .End()
                         .bytes,
                     "length prefix"});
    // The prefix and the 5000 bytes agree with each other, so only the size can be the reason for
    // the refusal.
    cases.push_back({"string over the size limit",
                     Stream().Header().RootWithName().U8(6).I32(3).Str(std::string(5000, 'a')).End().bytes,
                     "limit"});
    // C3 opens a two-byte sequence, but 28 is not a continuation byte.
    cases.push_back({"invalid UTF-8",
                     Stream().Header().RootWithName().U8(6).I32(3).Str("\xC3\x28").End().bytes, "UTF-8"});
    // The list's _items refers to id 1, the PlayerModel that holds the list. The id exists, so the
    // reader must check what kind of object it finds there.
    cases.push_back({"list whose items reach the root",
                     Stream().Header().RootWithLevels().U8(9).I32(3).LevelList(3, 1, 0).End().bytes,
                     "not an array"});
    // The array declares 2 elements, then a single record stands for 3 nulls. The count must be
    // checked against the room left, here 2, before the run is applied.
    cases.push_back({"null run past the array end",
                     Stream()
                         .Header()
                         .RootWithLevels()
                         .U8(9)
                         .I32(3)
                         .LevelList(3, 4, 0)
                         .U8(7)
                         .I32(4)
                         .U8(0)
                         .I32(1)
                         .I32(2)
                         .U8(4)
                         .Str("LevelModelSave")
                         .I32(2)
                         .U8(13)
                         .U8(3)
                         .End()
                         .bytes,
                     "overruns"});
    // The run of 2 nulls fills the array of 2 exactly, so the array itself is valid. The fault
    // lies in the list, whose _size of 3 exceeds it.
    cases.push_back({"size larger than the array",
                     Stream()
                         .Header()
                         .RootWithLevels()
                         .U8(9)
                         .I32(3)
                         .LevelList(3, 4, 3)
                         .U8(7)
                         .I32(4)
                         .U8(0)
                         .I32(1)
                         .I32(2)
                         .U8(4)
                         .Str("LevelModelSave")
                         .I32(2)
                         .U8(13)
                         .U8(2)
                         .End()
                         .bytes,
                     "outside its array"});
    // Two dimensions of length 1 hold one element, and one null follows, so the element count is
    // consistent and only the rank is refused.
    cases.push_back({"array of rank 2",
                     Stream()
                         .Header()
                         .RootWithLevels()
                         .U8(9)
                         .I32(3)
                         .LevelList(3, 4, 0)
                         .U8(7)
                         .I32(4)
                         .U8(2)
                         .I32(2)
                         .I32(1)
                         .I32(1)
                         .U8(4)
                         .Str("LevelModelSave")
                         .I32(2)
                         .U8(10)
                         .End()
                         .bytes,
                     "single-dimension"});
    // The element stands directly inside the array where a reference could have been. The list's
    // _size of 1 matches the array, and LevelModelSave carries only its ID, so absent members are
    // tolerated here too.
    cases.push_back({"inline record in an object array",
                     Stream()
                         .Header()
                         .RootWithLevels()
                         .U8(9)
                         .I32(3)
                         .LevelList(3, 4, 1)
                         .U8(16)
                         .I32(4)
                         .I32(1)
                         .IntClass(5, "LevelModelSave", {{"ID", 7}})
                         .End()
                         .bytes,
                     nullptr});
    // Both members point forward to lists 3 and 6, and both lists point forward to array 4, so
    // references can be resolved only once the later records are read. List 6 is a type 1 record:
    // it gives its own id, then 3 as the source of its member layout, then just the three values.
    cases.push_back({"second list by class id, sharing the array",
                     Stream()
                         .Header()
                         .U8(5)
                         .I32(1)
                         .Str("PlayerModel")
                         .I32(2)
                         .Str("levelData")
                         .Str("futureLevels")
                         .U8(3)
                         .U8(3)
                         .Str("System.Collections.Generic.List`1[[LevelModelSave, Game]]")
                         .Str("System.Collections.Generic.List`1[[LevelModelSave, Game]]")
                         .I32(2)
                         .U8(9)
                         .I32(3)
                         .U8(9)
                         .I32(6)
                         .LevelList(3, 4, 0)
                         .U8(1)
                         .I32(6)
                         .I32(3)
                         .U8(9)
                         .I32(4)
                         .I32(0)
                         .I32(0)
                         .U8(7)
                         .I32(4)
                         .U8(0)
                         .I32(1)
                         .I32(0)
                         .U8(4)
                         .Str("LevelModelSave")
                         .I32(2)
                         .End()
                         .bytes,
                     nullptr});
    // No elements follow the declared 70000, so the error about the length has to come from the
    // count itself.
    cases.push_back(
        {"array longer than the limit", Stream().Header().U8(16).I32(3).I32(70000).End().bytes, "length"});
    {
        // An unknown member nesting object arrays inline, deeper than any profile needs.
        Stream s;
        // Tag 2 declares a member that may hold any object and needs no type detail, so the arrays
        // can follow at once.
        s.Header().U8(5).I32(1).Str("PlayerModel").I32(1).Str("deep").U8(2).I32(2);
        for (int i = 0; i < 20; ++i)
            s.U8(16).I32(100 + i).I32(1);
        // The null fills the innermost of the 20 one-element arrays, which completes the stream
        // and leaves depth as the only reason to refuse it.
        s.U8(10);
        cases.push_back({"nesting too deep", s.End().bytes, "deeply"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rules, SaveFormatStreams, ::testing::ValuesIn(StreamCases()),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. The row at index 3 becomes
                             // "3_class_outside_the_allow_list".
                             std::string name = std::to_string(info.index) + "_" + info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A newer version's members survive a load and a save by this one: plain values and texts of the
// profile and its remote settings come back byte for byte; anything else is dropped with a note.
TEST(SaveFormat, UnknownMembersOfTheProfileSurviveARoundTrip) {
    Stream s;
    // Four members are declared: a known number, an unknown number, an unknown text and an unknown
    // object. The values follow in the same order: 250, 7, "Dune Riders" and a null. The null does
    // not save rivals, as its declared kind decides.
    s.Header()
        .U8(5)
        .I32(1)
        .Str("Crestline.Data.PlayerModel")
        .I32(4)
        .Str("currentGold")
        .Str("seasonPass")
        .Str("clubName")
        .Str("rivals")
        .U8(0)
        .U8(0)
        .U8(1)
        .U8(2) // an object: not kept
        .U8(8)
        .U8(8)
        .I32(2)
        .I32(250)
        .I32(7)
        .U8(6)
        .I32(3)
        .Str("Dune Riders")
        .U8(10)
        .End();
    const ProfileReadResult read = ReadProfile(s.bytes);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.profile->currentGold, 250);
    // Kept members stay in stream order, with a plain value in bits and a text in text.
    ASSERT_EQ(read.profile->unknownMembers.size(), 2u);
    EXPECT_EQ(read.profile->unknownMembers[0].name, "seasonPass");
    EXPECT_EQ(read.profile->unknownMembers[0].bits, 7u);
    EXPECT_EQ(read.profile->unknownMembers[1].text, "Dune Riders");
    EXPECT_NE(std::find(read.notes.begin(), read.notes.end(),
                        "unknown member PlayerModel.rivals dropped: not a plain "
                        "value or text"),
              read.notes.end());

    PlayerModel profile = *read.profile;
    // Adds an unknown plain member to the nested settings as well, since they keep a list of their
    // own.
    profile.remoteConfig.unknownMembers.push_back({"NewAdKey", 1, 1, {}});
    const ProfileReadResult again = ReadProfile(WriteProfile(profile));
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_TRUE(*again.profile == profile);
    // Writing the reloaded profile again must give the same bytes, so repeated loads and saves do
    // not change the file.
    EXPECT_EQ(WriteProfile(*again.profile), WriteProfile(profile));
}

// Text from a bad file reaches the log escaped and short: no line breaks, escapes or floods.
TEST(SaveFormat, NamesFromABadFileAreEscapedAndCutShortInErrors) {
    // The name is not an accepted class, so the error quotes it. It holds a line break, a terminal
    // escape and a quote, and the 900 letters make it far longer than the error may be.
    const std::string hostile = "Evil\n[FileData] Save Done: game\x1b[31m\"" + std::string(900, 'A');
    Stream s;
    s.Header().IntClass(1, hostile, {{"a", 1}}).End();
    const ProfileReadResult read = ReadProfile(s.bytes);
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.error.find_first_of("\n\x1b"), std::string::npos) << read.error;
    EXPECT_LT(read.error.size(), 200u);
    // The raw string holds backslashes as plain characters: the message must show \n, \x1b and \"
    // spelled out.
    EXPECT_NE(read.error.find(R"(Evil\n[FileData] Save Done: game\x1b[31m\")"), std::string::npos)
        << read.error;
}

TEST(SaveFormat, EnumsReadAsIntegersOrValueBoxes) {
    // driveType as a plain Int32, driveDirect as a value box with a negative id.
    const Bytes bytes = Stream()
                            .Header()
                            .U8(5)
                            .I32(1)
                            .Str("PlayerModel")
                            .I32(2)
                            .Str("driveType")
                            .Str("driveDirect")
                            .U8(0)
                            .U8(4)
                            .U8(8)
                            .Str("Crestline.Data.DriveDirect")
                            .I32(2)
                            .I32(2)
                            .I32(2)
                            .U8(5)
                            .I32(-3)
                            .Str("Crestline.Data.DriveDirect")
                            .I32(1)
                            .Str("value__")
                            .U8(0)
                            .U8(8)
                            .I32(2)
                            .I32(1)
                            .End()
                            .bytes;
    const ProfileReadResult read = ReadProfile(bytes);
    ASSERT_TRUE(read.Ok()) << read.error;
    // The plain 2 is Tilt and the boxed 1 is Right.
    EXPECT_EQ(read.profile->driveType, DriveMobile::Tilt);
    EXPECT_EQ(read.profile->driveDirect, DriveDirect::Right);
}

TEST(SaveFormat, MissingMembersKeepDefaultsAndAreNoted) {
    const ProfileReadResult read =
        ReadProfile(Stream().Header().IntClass(1, "PlayerModel", {{"currentGold", 5}}).End().bytes);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.profile->currentGold, 5);
    EXPECT_EQ(read.profile->quality, 3);
    EXPECT_EQ(read.profile->remoteConfig, RemoteConfig{});
    // Missing members do not fail the load; the note is what tells them apart from members stored
    // with the default value.
    EXPECT_NE(std::find(read.notes.begin(), read.notes.end(), "missing member PlayerModel.quality"),
              read.notes.end());
}

// Root id 0 stands for a null object. The empty error lets a caller tell a file without a profile
// from a broken one.
TEST(SaveFormat, NullRootIsNoProfileWithoutError) {
    const ProfileReadResult read = ReadProfile(Stream().Header(0).End().bytes);
    EXPECT_FALSE(read.Ok());
    EXPECT_TRUE(read.error.empty());
}

TEST(SaveFormat, SanitiserForcesEditedValuesIntoRange) {
    // Both members are plain function pointers, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* what;
        void (*edit)(PlayerModel&);
        bool (*check)(const PlayerModel&);
    };
    // Bad values are not simply clamped to the nearest limit: a star count of 12 becomes 0. NaN
    // needs care because every ordered comparison with it is false. A level with an unknown mode
    // is removed, which leaves 69 of the 70 levels, and a bad name is replaced by JX and five
    // digits.
    const Case cases[] = {
        {"maxDaily", [](PlayerModel& p) { p.maxDaily = 1000; },
         [](const PlayerModel& p) { return p.maxDaily == 7; }},
        {"sound NaN", [](PlayerModel& p) { p.sound = std::numeric_limits<float>::quiet_NaN(); },
         [](const PlayerModel& p) { return p.sound == 1; }},
        {"music above 1", [](PlayerModel& p) { p.music = 7; },
         [](const PlayerModel& p) { return p.music == 1; }},
        {"quality", [](PlayerModel& p) { p.quality = 9; },
         [](const PlayerModel& p) { return p.quality == 3; }},
        {"gold", [](PlayerModel& p) { p.currentGold = -50; },
         [](const PlayerModel& p) { return p.currentGold == 0; }},
        {"dayLogin", [](PlayerModel& p) { p.dayLogin = 0; },
         [](const PlayerModel& p) { return p.dayLogin == 1; }},
        {"driveType", [](PlayerModel& p) { p.driveType = static_cast<DriveMobile>(9); },
         [](const PlayerModel& p) { return p.driveType == DriveMobile::Steer; }},
        {"country", [](PlayerModel& p) { p.country = "<b>XX</b>"; },
         [](const PlayerModel& p) { return p.country.empty(); }},
        {"name control chars", [](PlayerModel& p) { p.name = "a\nb"; },
         [](const PlayerModel& p) { return std::regex_match(p.name, std::regex("JX[0-9]{5}")); }},
        {"lastClaim ticks", [](PlayerModel& p) { p.lastClaim.ticks = DateTime::MaxTicks + 1; },
         [](const PlayerModel& p) { return p.lastClaim.ticks == 0; }},
        {"level star", [](PlayerModel& p) { p.levelData[0].Star = 12; },
         [](const PlayerModel& p) { return p.levelData[0].Star == 0; }},
        {"level mode", [](PlayerModel& p) { p.levelData[0].Mode = static_cast<LEVEL_MODE>(8); },
         [](const PlayerModel& p) { return p.levelData.size() == 69; }},
        {"remote time",
         [](PlayerModel& p) { p.remoteConfig.TimeLoadInter = std::numeric_limits<float>::infinity(); },
         [](const PlayerModel& p) { return p.remoteConfig.TimeLoadInter == 6; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh profile, so one edit cannot hide or trigger the correction
        // of another.
        PlayerModel p = FullProfile();
        c.edit(p);
        std::vector<std::string> notes;
        SanitiseProfile(p, &notes);
        EXPECT_TRUE(c.check(p)) << c.what;
        // A correction must also be reported, not made silently.
        EXPECT_FALSE(notes.empty()) << c.what;
    }
}

// ---- The runtime's own formatter as the other side.

class SaveFormatMono : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        if (!testing::MonoPeer::Get().Available())
            GTEST_SKIP() << testing::MonoPeer::Get().Why();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/crestline-save-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // folder is still empty when SetUp skipped or could not create it, and then there is
        // nothing to remove.
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    std::string folder;
};

TEST_F(SaveFormatMono, OurFileDeserializesToTheSameValues) {
    const PlayerModel profile = FullProfile();
    WriteFile(folder + "/ours.gd", WriteProfile(profile));
    std::string dump;
    // "read" makes the peer load the file and print its values; the text must match DumpProfile
    // exactly, so a change to one format needs the same change in the other.
    ASSERT_EQ(testing::MonoPeer::Get().Run("read " + folder + "/ours.gd", dump), 0);
    EXPECT_EQ(dump, testing::DumpProfile(profile));
}

TEST_F(SaveFormatMono, TheirFileLoadsToTheSameValues) {
    std::string expected;
    // With "write" the peer also prints the values it stored, which serve as the expected text.
    ASSERT_EQ(testing::MonoPeer::Get().Run("write " + folder + "/theirs.gd full", expected), 0);
    const ProfileReadResult read = ReadProfile(ReadFile(folder + "/theirs.gd"));
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(testing::DumpProfile(*read.profile), expected);
}

TEST_F(SaveFormatMono, TheirNullsLoadAsDefaults) {
    std::string dump;
    ASSERT_EQ(testing::MonoPeer::Get().Run("write " + folder + "/nulls.gd nulls", dump), 0);
    const ProfileReadResult read = ReadProfile(ReadFile(folder + "/nulls.gd"));
    ASSERT_TRUE(read.Ok()) << read.error;
    // 99 comes from the file and shows that it was really loaded; the checks below would also hold
    // for a profile of defaults.
    EXPECT_EQ(read.profile->currentGold, 99);
    EXPECT_TRUE(std::regex_match(read.profile->name, std::regex("JX[0-9]{5}"))) << read.profile->name;
    EXPECT_EQ(read.profile->country, "");
    EXPECT_TRUE(read.profile->levelData.empty());
    EXPECT_TRUE(read.profile->listHelmet.empty());
    EXPECT_EQ(read.profile->remoteConfig, RemoteConfig{});
}

TEST_F(SaveFormatMono, TheirFileOfAnotherClassIsRefused) {
    std::string ignored;
    ASSERT_EQ(testing::MonoPeer::Get().Run("write " + folder + "/remote.gd remote", ignored), 0);
    const ProfileReadResult read = ReadProfile(ReadFile(folder + "/remote.gd"));
    EXPECT_FALSE(read.Ok());
    // The file is a valid stream from the real formatter, so only the class of its root can be
    // refused.
    EXPECT_NE(read.error.find("not a PlayerModel"), std::string::npos) << read.error;
}

TEST_F(SaveFormatMono, TheirEditedFileIsRewrittenAndStillReadable) {
    std::string ignored;
    ASSERT_EQ(testing::MonoPeer::Get().Run("write " + folder + "/theirs.gd full", ignored), 0);
    ProfileReadResult read = ReadProfile(ReadFile(folder + "/theirs.gd"));
    ASSERT_TRUE(read.Ok()) << read.error;
    // The change makes the peer's final dump depend on the rewritten file, as the original holds a
    // different amount of gold.
    read.profile->currentGold += 1;
    WriteFile(folder + "/back.gd", WriteProfile(*read.profile));
    std::string dump;
    ASSERT_EQ(testing::MonoPeer::Get().Run("read " + folder + "/back.gd", dump), 0);
    EXPECT_EQ(dump, testing::DumpProfile(*read.profile));
}

} // namespace
} // namespace game
