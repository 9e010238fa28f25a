/*
 * Reads and writes a player profile in the .NET binary object graph format. Reading runs in
 * stages: GraphParser turns the bytes into a Graph of objects found by id, Binder copies their
 * members into a PlayerModel by name, and SanitiseProfile brings the values into range. Writing
 * goes straight from the profile to bytes through GraphWriter, which queues referenced objects
 * behind the record that points at them. Both directions share the field tables, so names and
 * types cannot drift apart. Broken input is raised as ParseError and leaves ReadProfile as an
 * error text.
 */
#include "data/SaveFormat.h"

#include "data/RemoteConfigKeys.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace game {

namespace {

// ---------------------------------------------------------------------------------------------
// Record and type codes of the binary object graph format.

enum Record : std::uint8_t {
    // The numbers are the bytes found in the file, so they must not be renumbered. Codes 2 and 3
    // describe classes without member types; GraphParser has no case for them and rejects a file
    // that uses one.
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// One such byte per member says how its value is stored. With BtPrimitive the bare value follows,
// with no record byte in front; with the other codes a whole record follows, which may be an
// inline object, a reference or a null.
enum BinaryType : std::uint8_t {
    BtPrimitive = 0,
    BtString = 1,
    BtObject = 2,
    BtSystemClass = 3,
    BtClass = 4,
    BtObjectArray = 5,
    BtStringArray = 6,
    BtPrimitiveArray = 7,
};

// These are file codes too. Zero is not among them, which lets MemberType and UnknownSaveMember
// use 0 for "not a primitive".
enum Primitive : std::uint8_t {
    PBoolean = 1,
    PByte = 2,
    PChar = 3,
    PDecimal = 5,
    PDouble = 6,
    PInt16 = 7,
    PInt32 = 8,
    PInt64 = 9,
    PSByte = 10,
    PSingle = 11,
    PTimeSpan = 12,
    PDateTime = 13,
    PUInt16 = 14,
    PUInt32 = 15,
    PUInt64 = 16,
};

constexpr std::size_t MaxStringBytes = 4096;
// A profile written back must still pass this limit: PlayerFields has 55 rows and the binder keeps
// at most 64 unknown members, so 55 + 64 = 119 stays below 128. Raise it together with either of
// those.
constexpr std::int32_t MaxMemberCount = 128;
constexpr std::int32_t MaxArrayLength = 65536;
// Counts the slots of all non-primitive arrays together. A run of nulls takes a few bytes but can
// stand for 65536 slots, so the limit on a single array would not bound the pool by itself.
constexpr std::size_t MaxArrayElementsTotal = 4 * 65536;
// Library records count as well, because NextRecordType counts before it looks at the type.
constexpr int MaxRecords = 200000;
// A top-level record has depth 0 and each record nested in another adds one, so depth 16 is the
// last accepted. ReadObjectRecord calls itself through its members, so this also bounds the call
// stack.
constexpr int MaxDepth = 16;

// Fixed-size primitives; 0 for the variable-length ones (Char, Decimal) and invalid codes.
int PrimitiveSize(std::uint8_t p) {
    switch (p) {
    case PBoolean:
    case PByte:
    case PSByte:
        return 1;
    case PInt16:
    case PUInt16:
        return 2;
    case PInt32:
    case PUInt32:
    case PSingle:
        return 4;
    case PDouble:
    case PInt64:
    case PUInt64:
    case PTimeSpan:
    case PDateTime:
        return 8;
    default:
        return 0;
    }
}

// Char and Decimal are allowed for members, where they can be passed over one at a time. Arrays
// test PrimitiveSize instead, because they skip all elements in one step and need a fixed size.
bool ValidMemberPrimitive(std::uint8_t p) {
    return PrimitiveSize(p) > 0 || p == PChar || p == PDecimal;
}

// Internal to this code: parser and binder throw it through Fail, and ReadProfile catches it and
// keeps the text as the result's error.
struct ParseError {
    std::string what;
};

// Being noreturn, it can end a switch case or a function that returns a value without a dummy
// return after it.
[[noreturn]] void Fail(std::string what) {
    throw ParseError{std::move(what)};
}

// ---------------------------------------------------------------------------------------------
// Generic parse: every record into a table of objects by id; values never own other objects.

struct MemberType {
    std::uint8_t binaryType = BtPrimitive;
    // Set for BtPrimitive and BtPrimitiveArray; stays 0 for the other member types.
    std::uint8_t primitive = 0;
    std::string className;
};

// One exists per full class record, and later ClassWithId records share it by pointer. The views
// below point into name and members, so those must not change once the views are set, and the
// struct must stay where it is: the characters of a short string can lie inside the string object
// itself.
struct ClassMeta {
    std::string name;
    std::vector<std::string> members;
    std::vector<MemberType> types;
    // For binding: the class name without namespace, member names without a "Base+" prefix.
    std::string_view shortName;
    // Runs parallel to members and types: index i means the same member in all three and in the
    // slice of values an object owns.
    std::vector<std::string_view> memberNames;
};

struct Value {
    // Prim carries raw bits together with their type code. Ref carries an object id from the file,
    // not a position in the table. Skipped marks a Char or Decimal whose bytes were passed over,
    // so binding it to a field fails as the wrong type. Null comes first and is the default, which
    // is what a freshly reserved slot holds.
    enum Kind : std::uint8_t { Null, Prim, Ref, Skipped };
    Kind kind = Null;
    std::uint8_t primitive = 0;
    std::int32_t ref = 0;
    std::uint64_t bits = 0;
};

// Values of every object live in one pool; an object owns the slice [first, first + count).
struct Obj {
    enum Kind : std::uint8_t { Class, String, Array };
    Kind kind = Class;
    // Arrays: element type as declared.
    std::uint8_t elementType = BtObject;
    // Positions rather than pointers, because the pool may reallocate while the parse goes on.
    // Arrays of primitives leave both at 0, as their elements are not stored.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    // Set only for the Class kind and null otherwise, so kind has to be tested before this is
    // followed.
    const ClassMeta* meta = nullptr;
    std::string text;
};

// The parser fills it and the binder only reads it. Find works once Parse has sorted the index;
// before that its binary search has no meaning.
struct Graph {
    std::vector<Obj> objects;
    std::vector<Value> pool;
    // (id, index into objects), sorted by id once the parse is done.
    std::vector<std::pair<std::int32_t, std::uint32_t>> index;

    const Obj* Find(std::int32_t id) const {
        // Zero is the smallest possible position, so the search lands on the entry with this id
        // whatever its position is. With entries (5,0), (7,3), (9,1), looking for {7,0} stops at
        // (7,3); looking for {8,0} stops at (9,1), whose id differs, and gives null.
        auto it = std::lower_bound(index.begin(), index.end(), std::pair<std::int32_t, std::uint32_t>{id, 0});
        return it != index.end() && it->first == id ? &objects[it->second] : nullptr;
    }
    // There is no range check: i must be below obj.count. Callers take it from a member list of
    // the same length or from a _size already compared with the count.
    const Value& At(const Obj& obj, std::size_t i) const { return pool[obj.first + i]; }
};

// A forward-only reader that borrows the file's bytes. Reads check what is left before they move,
// so pos never passes the end and the subtraction in Remaining cannot wrap around.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : data(bytes) {}

    std::size_t Remaining() const { return data.size() - pos; }
    std::size_t Position() const { return pos; }

    // Compares n with what is left instead of adding it to pos, so a huge n cannot overflow the
    // sum and slip through.
    void Need(std::size_t n) const {
        if (Remaining() < n)
            Fail("unexpected end of file at byte " + std::to_string(pos));
    }
    std::uint8_t U8() {
        Need(1);
        return data[pos++];
    }
    // Copies the bytes to the low end of a zeroed 64-bit value, so size may be at most 8. Short
    // signed values are not sign-extended: an Int32 of -1 comes back as 0x00000000FFFFFFFF, and
    // the caller's cast to 32 bits restores the sign.
    std::uint64_t Bits(int size) {
        static_assert(std::endian::native == std::endian::little, "the save format is little-endian");
        Need(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        std::memcpy(&v, data.data() + pos, static_cast<std::size_t>(size));
        pos += static_cast<std::size_t>(size);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(4))); }
    void Skip(std::size_t n) {
        Need(n);
        pos += n;
    }
    // The length prefix holds seven bits per byte, lowest bits first, with the top bit meaning
    // that another byte follows. A length of 300 is stored as AC 02: 0x2C is 44, and 2 << 7 is
    // 256, which add up to 300.
    std::string String() {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = U8();
            // Four bytes have already given 28 bits, so a fifth may add only three more, for a
            // length of at most 31 bits. Requiring it to be 0x07 or less also means its top bit is
            // clear, so the prefix ends here.
            if (i == 4) {
                if (b > 0x07)
                    Fail("string length prefix too long at byte " + std::to_string(pos - 1));
                length |= static_cast<std::uint32_t>(b) << 28;
                break;
            }
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                break;
        }
        // The limit is applied before any text is copied, so the length read from the file does
        // not decide how much memory is taken.
        if (length > MaxStringBytes)
            Fail("string of " + std::to_string(length) + " bytes at byte " + std::to_string(pos) +
                 " exceeds the limit");
        Need(length);
        std::string s(reinterpret_cast<const char*>(data.data() + pos), length);
        pos += length;
        // Invalid text is refused at the source, so class names, member names and profile texts
        // are valid UTF-8 by the time other code sees them.
        if (!engine::IsValidUtf8(s))
            Fail("string at byte " + std::to_string(pos - length) + " is not valid UTF-8");
        return s;
    }

private:
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
};

std::string_view StripNamespace(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// Element class of "System.Collections.Generic.List`1[[Elem, Library]]", or empty when not a list.
std::string_view ListElement(std::string_view name) {
    constexpr std::string_view Prefix = "System.Collections.Generic.List`1[[";
    // The extra 2 leaves room for the closing "]]" after the prefix. Without it, the two could
    // overlap in a short name and the length computed below would wrap.
    if (name.size() < Prefix.size() + 2 || name.substr(0, Prefix.size()) != Prefix ||
        name.substr(name.size() - 2) != "]]")
        return {};
    std::string_view inner = name.substr(Prefix.size(), name.size() - Prefix.size() - 2);
    // The cut at the comma must come before the namespace is removed, since the library part can
    // contain dots of its own. "Game.CarModelSave, Lib.Core" first becomes "Game.CarModelSave" and
    // then "CarModelSave"; without a comma the whole text is kept.
    inner = inner.substr(0, inner.find(','));
    return StripNamespace(inner);
}

std::string_view MemberName(std::string_view name) {
    // Inherited private fields come as "<BaseClass>+<field>".
    const auto plus = name.rfind('+');
    return plus == std::string_view::npos ? name : name.substr(plus + 1);
}

// The record types a list may hold. ListElement names are tested against this as well as plain
// class names.
bool IsSaveRecordClass(std::string_view shortName) {
    return shortName == "LevelModelSave" || shortName == "CarModelSave" || shortName == "CustomModelSave";
}

// Applied as soon as a class name is read, so one foreign class fails the whole file before its
// members are looked at. The three enum names are here because enum values are stored as small
// class records. A class added to the field tables has to be added here too, or files containing
// it are refused.
bool AllowedClass(std::string_view name) {
    const std::string_view listElement = ListElement(name);
    if (!listElement.empty())
        return IsSaveRecordClass(listElement);
    const std::string_view shortName = StripNamespace(name);
    return shortName == "PlayerModel" || shortName == "RemoteConfig" || IsSaveRecordClass(shortName) ||
           shortName == "DriveDirect" || shortName == "DriveMobile" || shortName == "LEVEL_MODE";
}

// A recursive reader: a record nested inside a member or element is read on the spot and becomes
// an object of its own, and the slot keeps just its id. References may point forward, so they are
// checked after the last record. Class objects point at ClassMeta owned by this parser, so the
// parser must outlive the use of its graph.
class GraphParser {
public:
    explicit GraphParser(std::span<const std::uint8_t> bytes) : in(bytes) {
        // Every record takes a few bytes at least, so the file size bounds what is worth reserving.
        graph.objects.reserve(bytes.size() / 32);
        graph.index.reserve(bytes.size() / 32);
        graph.pool.reserve(bytes.size() / 4);
    }

    std::int32_t rootId = 0;
    Graph graph;

    void Parse() {
        if (in.U8() != SerializedStreamHeader)
            Fail("the file does not start with a stream header");
        // Zero is accepted and means an empty graph; ReadProfile then reports neither a profile
        // nor an error.
        rootId = in.I32();
        in.I32(); // header id
        const std::int32_t major = in.I32();
        const std::int32_t minor = in.I32();
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        // Objects that are not nested in another one arrive here, such as the lists and records
        // GraphWriter puts in its queue. The loop ends at MessageEnd, and bytes after it are not
        // read.
        for (;;) {
            const std::size_t at = in.Position();
            const std::uint8_t type = NextRecordType();
            if (type == MessageEnd)
                break;
            switch (type) {
            case ClassWithId:
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes:
            case BinaryObjectString:
            case BinaryArray:
            case ArraySinglePrimitive:
            case ArraySingleObject:
            case ArraySingleString:
                ReadObjectRecord(type, 0);
                break;
            default:
                Fail("record type " + std::to_string(type) + " is not expected at top level (byte " +
                     std::to_string(at) + ")");
            }
        }
        // Sorting comes before the checks below for two reasons: equal ids end up side by side, so
        // one pass finds duplicates, and Find needs the order for its binary search.
        std::sort(graph.index.begin(), graph.index.end());
        for (std::size_t i = 1; i < graph.index.size(); ++i)
            if (graph.index[i].first == graph.index[i - 1].first)
                Fail("object id " + std::to_string(graph.index[i].first) + " defined twice");
        // From here on each reference in the pool leads to an object. It can't be tested while
        // reading, because an object is often defined after the record that refers to it.
        for (const Value& v : graph.pool)
            if (v.kind == Value::Ref && !graph.Find(v.ref))
                Fail("reference to undefined object " + std::to_string(v.ref));
        if (rootId != 0 && !graph.Find(rootId))
            Fail("root object " + std::to_string(rootId) + " is not in the file");
    }

private:
    Cursor in;
    // Keyed by the object id of the record that declared the class, which is what a ClassWithId
    // record names. The unique_ptr keeps a ClassMeta at one address, and objects hold that
    // address.
    std::unordered_map<std::int32_t, std::unique_ptr<ClassMeta>> metas;
    // Ids of the libraries seen so far. A class record may name only one that came before it.
    std::unordered_set<std::int32_t> libraries;
    int records = 0;
    std::size_t arrayElements = 0;

    // Reads the next record type, consuming any library records in front of it.
    std::uint8_t NextRecordType() {
        for (;;) {
            if (++records > MaxRecords)
                Fail("too many records");
            const std::uint8_t type = in.U8();
            if (type != BinaryLibrary)
                return type;
            const std::int32_t id = in.I32();
            in.String();
            if (!libraries.insert(id).second)
                Fail("library id " + std::to_string(id) + " declared twice");
        }
    }

    // Duplicate ids are found once the whole file is read, when the index is sorted.
    std::uint32_t NewObject(std::int32_t id, Obj::Kind kind) {
        // Returns a position and not a reference, since objects read later can make the vector
        // reallocate.
        const auto at = static_cast<std::uint32_t>(graph.objects.size());
        graph.objects.emplace_back().kind = kind;
        graph.index.emplace_back(id, at);
        return at;
    }
    // Reserves a contiguous slice of the pool; nested records read meanwhile go after it.
    std::uint32_t Reserve(std::uint32_t object, std::size_t count) {
        const auto first = static_cast<std::uint32_t>(graph.pool.size());
        // The new slots are default values, which means Null. ReadArrayElements relies on this
        // when it steps over a run of nulls without writing to it.
        graph.pool.resize(graph.pool.size() + count);
        graph.objects[object].first = first;
        graph.objects[object].count = static_cast<std::uint32_t>(count);
        return first;
    }

    // Reads what follows a member's type byte: a primitive code, a class name, a class name with a
    // library id, or nothing. It must consume exactly that much, or whatever is read next starts
    // at the wrong byte. That is why an unknown type byte fails instead of being ignored.
    MemberType ReadAdditionalInfo(std::uint8_t binaryType) {
        MemberType t;
        t.binaryType = binaryType;
        switch (binaryType) {
        case BtPrimitive:
        case BtPrimitiveArray:
            t.primitive = in.U8();
            if (!ValidMemberPrimitive(t.primitive))
                Fail("invalid primitive type " + std::to_string(t.primitive));
            break;
        case BtSystemClass:
            t.className = in.String();
            break;
        case BtClass:
            t.className = in.String();
            in.I32(); // library of the member's class
            break;
        case BtString:
        case BtObject:
        case BtObjectArray:
        case BtStringArray:
            break;
        default:
            Fail("invalid member type " + std::to_string(binaryType));
        }
        return t;
    }

    // Fixed-size values keep their bits. Char and Decimal are read past so that the position stays
    // right, and are marked Skipped, so a file with such an unknown member can still be loaded.
    Value ReadPrimitive(std::uint8_t primitive) {
        Value v;
        v.kind = Value::Prim;
        v.primitive = primitive;
        if (const int size = PrimitiveSize(primitive)) {
            v.bits = in.Bits(size);
        } else if (primitive == PChar) {
            const std::uint8_t lead = in.U8();
            // A Char is stored as UTF-8, and its first byte tells how many follow: 0x41 has none,
            // 0xC3 one and 0xE2 two; other lead bytes are taken to have three.
            const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
            in.Skip(static_cast<std::size_t>(extra));
            v.kind = Value::Skipped;
        } else if (primitive == PDecimal) {
            // A Decimal is stored as text with a length prefix, so reading a string moves past it.
            in.String();
            v.kind = Value::Skipped;
        } else {
            Fail("invalid primitive type " + std::to_string(primitive));
        }
        return v;
    }

    // A value in a member or element slot. nullRun receives the count of an ObjectNullMultiple run,
    // which only arrays accept.
    Value ReadValueRecord(int depth, std::int32_t* nullRun) {
        // Taken before the type is read, so an error names the place where the slot begins.
        const std::size_t at = in.Position();
        const std::uint8_t type = NextRecordType();
        Value v;
        switch (type) {
        case ObjectNull:
            return v;
        case ObjectNullMultiple256:
        case ObjectNullMultiple:
            // Members pass a null pointer, because a run would cover several members and each of
            // them has its own declared type.
            if (!nullRun)
                Fail("a run of nulls outside an array (byte " + std::to_string(at) + ")");
            *nullRun = type == ObjectNullMultiple256 ? in.U8() : in.I32();
            return v;
        case MemberReference:
            v.kind = Value::Ref;
            v.ref = in.I32();
            return v;
        case MemberPrimitiveTyped: {
            const std::uint8_t primitive = in.U8();
            return ReadPrimitive(primitive);
        }
        case ClassWithId:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes:
        case BinaryObjectString:
        case BinaryArray:
        case ArraySinglePrimitive:
        case ArraySingleObject:
        case ArraySingleString:
            // An object written in place is kept as a reference to its id, so the binder treats
            // inline and referenced objects alike.
            v.kind = Value::Ref;
            v.ref = ReadObjectRecord(type, depth + 1);
            return v;
        default:
            Fail("record type " + std::to_string(type) + " is not expected here (byte " + std::to_string(at) +
                 ")");
        }
    }

    // A primitive member has no record byte in front of it, so the declared type decides how it is
    // read. For other members the record that follows decides, and its kind is compared with the
    // wanted field when it is bound.
    Value ReadMember(const MemberType& type, int depth) {
        if (type.binaryType == BtPrimitive)
            return ReadPrimitive(type.primitive);
        return ReadValueRecord(depth, nullptr);
    }

    // Expects the type byte to be consumed already. It stores the object together with everything
    // nested in it and returns the id, which the caller puts in the slot that contained the
    // record.
    std::int32_t ReadObjectRecord(std::uint8_t type, int depth) {
        if (depth > MaxDepth)
            Fail("records nested too deeply");
        switch (type) {
        case BinaryObjectString: {
            const std::int32_t id = in.I32();
            std::string text = in.String();
            graph.objects[NewObject(id, Obj::String)].text = std::move(text);
            return id;
        }
        case ClassWithId: {
            const std::int32_t id = in.I32();
            const std::int32_t metaId = in.I32();
            // The class must have been declared earlier in the stream; unlike references to
            // objects, this cannot point forward, because the member types are needed to read the
            // values that follow.
            auto it = metas.find(metaId);
            if (it == metas.end())
                Fail("class record " + std::to_string(id) + " refers to unknown class " +
                     std::to_string(metaId));
            return ReadClassValues(id, it->second.get(), depth);
        }
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes: {
            const std::int32_t id = in.I32();
            auto meta = std::make_unique<ClassMeta>();
            meta->name = in.String();
            // The names in these messages come from the file, so they are escaped before they go
            // into the text.
            if (!AllowedClass(meta->name))
                Fail("class \"" + engine::EscapeForLog(meta->name) + "\" is not part of a profile");
            const std::int32_t count = in.I32();
            if (count < 0 || count > MaxMemberCount)
                Fail("class \"" + engine::EscapeForLog(meta->name) + "\" has " + std::to_string(count) +
                     " members");
            meta->members.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i)
                meta->members.push_back(in.String());
            // The file holds the type bytes of all members first and then their extra information
            // in the same order, so the two loops cannot be merged into one.
            std::vector<std::uint8_t> binaryTypes(static_cast<std::size_t>(count));
            for (auto& b : binaryTypes)
                b = in.U8();
            for (auto b : binaryTypes)
                meta->types.push_back(ReadAdditionalInfo(b));
            // A system class record has no library field. Reading one there would swallow the
            // first four bytes of its values.
            if (type == ClassWithMembersAndTypes) {
                const std::int32_t library = in.I32();
                if (!libraries.contains(library))
                    Fail("class \"" + engine::EscapeForLog(meta->name) + "\" names undeclared library " +
                         std::to_string(library));
            }
            // Repeated ids are otherwise found at the end, which is too late here: emplace does
            // not replace an existing entry, so raw could point at a ClassMeta that no object owns
            // any more.
            if (metas.contains(id))
                Fail("object id " + std::to_string(id) + " defined twice");
            // The views are taken once name and members are complete, since a growing vector would
            // move the strings under them. A list class keeps its full name, because a cut at the
            // last dot would fall inside the brackets.
            meta->shortName =
                ListElement(meta->name).empty() ? StripNamespace(meta->name) : std::string_view(meta->name);
            for (const std::string& member : meta->members)
                meta->memberNames.push_back(MemberName(member));
            const ClassMeta* raw = meta.get();
            // The class is registered before its values are read, so a record nested in those
            // values can already refer to it by id.
            metas.emplace(id, std::move(meta));
            return ReadClassValues(id, raw, depth);
        }
        case BinaryArray: {
            const std::int32_t id = in.I32();
            const std::uint8_t arrayType = in.U8();
            const std::int32_t rank = in.I32();
            // Type 0 with rank 1 is the plain one-dimensional array, the same form WriteArray
            // produces. Other forms carry more lengths or bounds, which are not read here.
            if (arrayType != 0 || rank != 1)
                Fail("array " + std::to_string(id) + " is not a single-dimension array");
            const std::int32_t length = in.I32();
            const MemberType element = ReadAdditionalInfo(in.U8());
            return ReadArrayElements(id, length, element, depth);
        }
        case ArraySinglePrimitive: {
            const std::int32_t id = in.I32();
            const std::int32_t length = in.I32();
            MemberType element;
            element.binaryType = BtPrimitive;
            element.primitive = in.U8();
            if (PrimitiveSize(element.primitive) == 0)
                Fail("array " + std::to_string(id) + " has an invalid primitive type");
            return ReadArrayElements(id, length, element, depth);
        }
        case ArraySingleObject:
        case ArraySingleString: {
            const std::int32_t id = in.I32();
            const std::int32_t length = in.I32();
            MemberType element;
            // These two records declare no element class, so the type is derived from the record
            // code. Elements are not compared with it here; BindList checks what each one really
            // is.
            element.binaryType = type == ArraySingleObject ? BtObject : BtString;
            return ReadArrayElements(id, length, element, depth);
        }
        default:
            Fail("record type " + std::to_string(type) + " is not expected here");
        }
    }

    std::int32_t ReadClassValues(std::int32_t id, const ClassMeta* meta, int depth) {
        const std::uint32_t object = NewObject(id, Obj::Class);
        graph.objects[object].meta = meta;
        // The whole slice is reserved before the first member is read, so the members lie next to
        // each other even when one contains a nested object, whose own values then go behind the
        // slice.
        const std::uint32_t first = Reserve(object, meta->types.size());
        for (std::size_t i = 0; i < meta->types.size(); ++i) {
            // Read into a local first and stored afterwards: reading can add nested objects and
            // reallocate the pool, and a reference to the slot taken before that would dangle.
            const Value v = ReadMember(meta->types[i], depth);
            graph.pool[first + i] = v;
        }
        return id;
    }

    std::int32_t ReadArrayElements(std::int32_t id, std::int32_t length, const MemberType& element,
                                   int depth) {
        if (length < 0 || length > MaxArrayLength)
            Fail("array " + std::to_string(id) + " has length " + std::to_string(length));
        const std::uint32_t object = NewObject(id, Obj::Array);
        graph.objects[object].elementType = element.binaryType;
        // Primitive elements are passed over in one step: ten Int32 values skip 40 bytes. The
        // object keeps a count of 0 and its element type, by which BindList refuses it as a list
        // of records.
        if (element.binaryType == BtPrimitive) {
            const int size = PrimitiveSize(element.primitive);
            if (size == 0)
                Fail("array " + std::to_string(id) + " has variable-size primitive elements");
            in.Skip(static_cast<std::size_t>(size) * static_cast<std::size_t>(length));
            return id;
        }
        // The running total is tested before the slots are reserved, so an array that goes over
        // the limit takes no memory.
        arrayElements += static_cast<std::size_t>(length);
        if (arrayElements > MaxArrayElementsTotal)
            Fail("too many array elements in the file");
        const std::uint32_t first = Reserve(object, static_cast<std::size_t>(length));
        std::int32_t filled = 0;
        while (filled < length) {
            if (in.Remaining() == 0)
                Fail("array " + std::to_string(id) + " runs past the end of the file");
            // Zero means that a single value was read. ReadValueRecord changes it only for a
            // run-of-nulls record.
            std::int32_t run = 0;
            const Value v = ReadValueRecord(depth, &run);
            if (run != 0) {
                // The count may come from a signed 32-bit number, so it can be negative. In an
                // array of length 8 with 5 slots filled, a run of 3 is the longest that fits.
                if (run < 0 || run > length - filled)
                    Fail("a run of nulls overruns array " + std::to_string(id));
                filled += run; // the reserved slice is already null
            } else {
                graph.pool[first + static_cast<std::uint32_t>(filled++)] = v;
            }
        }
        return id;
    }
};

// ---------------------------------------------------------------------------------------------
// Field tables: one per class, in write order. The reader binds by name with the same tables.

template <class T>
using FieldPtr =
    std::variant<std::int32_t T::*, float T::*, bool T::*, std::string T::*, DateTime T::*, DriveDirect T::*,
                 DriveMobile T::*, LEVEL_MODE T::*, std::vector<LevelModelSave> T::*,
                 std::vector<CarModelSave> T::*, std::vector<CustomModelSave> T::*, RemoteConfig T::*>;

// Joins the member name used in the file to the place it has in T. The alternative held by ptr
// also gives the type, so reading and writing pick their code from it and need no type column.
template <class T> struct Field {
    std::string_view name;
    FieldPtr<T> ptr;
};

// Merges several lambdas into one visitor for std::visit. A visitor without a catch-all fails to
// compile when an alternative is added to FieldPtr and not handled.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

using PM = PlayerModel;
// A row here is enough for a member to be written and read back. The name must match the file
// exactly, case included, and the row order is the order in the file. LayoutOf marks found fields
// in an array of 64, so the table may not grow past that.
const Field<PM> PlayerFields[] = {
    {"name", &PM::name},
    {"organic", &PM::organic},
    {"age", &PM::age},
    {"country", &PM::country},
    {"sound", &PM::sound},
    {"music", &PM::music},
    {"quality", &PM::quality},
    {"vibrate", &PM::vibrate},
    {"driveDirect", &PM::driveDirect},
    {"driveType", &PM::driveType},
    {"currentGold", &PM::currentGold},
    {"currentGem", &PM::currentGem},
    {"currentCar", &PM::currentCar},
    {"currentChar", &PM::currentChar},
    {"currentHelmet", &PM::currentHelmet},
    {"currentLevel", &PM::currentLevel},
    {"currentMode", &PM::currentMode},
    {"currentWheel", &PM::currentWheel},
    {"currentDecal", &PM::currentDecal},
    {"currentColor", &PM::currentColor},
    {"currentVolant", &PM::currentVolant},
    {"dayLogin", &PM::dayLogin},
    {"dailyReward", &PM::dailyReward},
    {"dailyRewardShow", &PM::dailyRewardShow},
    {"dailyGacha", &PM::dailyGacha},
    {"dailySpin", &PM::dailySpin},
    {"lastLogin", &PM::lastLogin},
    {"lastClaim", &PM::lastClaim},
    {"chooseAge", &PM::chooseAge},
    {"chooseLang", &PM::chooseLang},
    {"showRate", &PM::showRate},
    {"vip", &PM::vip},
    {"subscriber", &PM::subscriber},
    {"removeAds", &PM::removeAds},
    {"completeCount", &PM::completeCount},
    {"spinCount", &PM::spinCount},
    {"gachaCount", &PM::gachaCount},
    {"failCount", &PM::failCount},
    {"levelData", &PM::levelData},
    {"listCar", &PM::listCar},
    {"listChar", &PM::listChar},
    {"listColor", &PM::listColor},
    {"listVolant", &PM::listVolant},
    {"listDecal", &PM::listDecal},
    {"listWheel", &PM::listWheel},
    {"listHelmet", &PM::listHelmet},
    {"remoteConfig", &PM::remoteConfig},
    {"maxDaily", &PM::maxDaily},
    {"magnet", &PM::magnet},
    {"nitro", &PM::nitro},
    {"multiCoin", &PM::multiCoin},
    {"trialCar", &PM::trialCar},
    {"version", &PM::version},
    {"CoinFlip", &PM::CoinFlip},
    {"freeCoin", &PM::freeCoin},
};

using RC = RemoteConfig;
// RemoteConfig is a record of its own, referenced from PlayerModel.remoteConfig. Reading does not
// depend on the order, as members are matched by name.
const Field<RC> RemoteFields[] = {
    {"Version", &RC::Version},
    {"ShowUMP", &RC::ShowUMP},
    {"RemoteAds", &RC::RemoteAds},
    {"MoreGame", &RC::MoreGame},
    {"ShowRemoveAds", &RC::ShowRemoveAds},
    {"ShowInter", &RC::ShowInter},
    {"UseAdmobInter", &RC::UseAdmobInter},
    {"UseAdmobReward", &RC::UseAdmobReward},
    {"UseAdmobBanner", &RC::UseAdmobBanner},
    {"UseAdmobMrec", &RC::UseAdmobMrec},
    {"UseAdmobInterSplash", &RC::UseAdmobInterSplash},
    {"UseOpenAd", &RC::UseOpenAd},
    {"TimeLoadBanner", &RC::TimeLoadBanner},
    {"TimeLoadNative", &RC::TimeLoadNative},
    {"BannerSizeScale", &RC::BannerSizeScale},
    {"BannerSize", &RC::BannerSize},
    {"DecreaseNativeBanner", &RC::DecreaseNativeBanner},
    {"TimeLoadInter", &RC::TimeLoadInter},
    {"InterStartLevel", &RC::InterStartLevel},
    {"InterStartFromLevel", &RC::InterStartFromLevel},
    {"DurationBetweenAds", &RC::DurationBetweenAds},
    {"TimeFirstInter", &RC::TimeFirstInter},
    {"TimeLoadOpenAds", &RC::TimeLoadOpenAds},
    {"TimeAutoCloseAge", &RC::TimeAutoCloseAge},
    {"TimeShowCloseAge", &RC::TimeShowCloseAge},
};

using LS = LevelModelSave;
const Field<LS> LevelSaveFields[] = {
    {"ID", &LS::ID},     {"Time", &LS::Time},           {"Coin", &LS::Coin},     {"BestTime", &LS::BestTime},
    {"Star", &LS::Star}, {"FirstTime", &LS::FirstTime}, {"Unlock", &LS::Unlock}, {"Mode", &LS::Mode},
};

using CS = CarModelSave;
const Field<CS> CarSaveFields[] = {
    {"ID", &CS::ID},         {"Ads", &CS::Ads},     {"Card", &CS::Card},
    {"Unlock", &CS::Unlock}, {"Color", &CS::Color}, {"FreeLuckySpinCustom", &CS::FreeLuckySpinCustom},
};

using US = CustomModelSave;
const Field<US> CustomSaveFields[] = {
    {"ID", &US::ID},
    {"Unlock", &US::Unlock},
    {"Ads", &US::Ads},
    {"Card", &US::Card},
    {"FreeSpinCustom", &US::FreeSpinCustom},
};

// Connects a record type with its class name and field table. The general template is declared but
// not defined, so using a type that has no table is a compile error.
template <class T> struct ClassOf;
template <> struct ClassOf<PlayerModel> {
    static constexpr std::string_view Name = "PlayerModel";
    static std::span<const Field<PlayerModel>> Fields() { return PlayerFields; }
};
template <> struct ClassOf<RemoteConfig> {
    static constexpr std::string_view Name = "RemoteConfig";
    static std::span<const Field<RemoteConfig>> Fields() { return RemoteFields; }
};
template <> struct ClassOf<LevelModelSave> {
    static constexpr std::string_view Name = "LevelModelSave";
    static std::span<const Field<LevelModelSave>> Fields() { return LevelSaveFields; }
};
template <> struct ClassOf<CarModelSave> {
    static constexpr std::string_view Name = "CarModelSave";
    static std::span<const Field<CarModelSave>> Fields() { return CarSaveFields; }
};
template <> struct ClassOf<CustomModelSave> {
    static constexpr std::string_view Name = "CustomModelSave";
    static std::span<const Field<CustomModelSave>> Fields() { return CustomSaveFields; }
};

// Gives the class name under which an enum is stored. AllowedClass must accept the same name, or
// the parser refuses the record before it can be bound.
template <class E> constexpr std::string_view EnumClassName();
template <> constexpr std::string_view EnumClassName<DriveDirect>() {
    return "DriveDirect";
}
template <> constexpr std::string_view EnumClassName<DriveMobile>() {
    return "DriveMobile";
}
template <> constexpr std::string_view EnumClassName<LEVEL_MODE>() {
    return "LEVEL_MODE";
}

// ---------------------------------------------------------------------------------------------
// Binding the parsed graph onto the profile records.

class Binder {
public:
    // Keeps references to both arguments, so they must outlive the binder. Notes go directly into
    // the caller's list and remain there if binding fails later.
    Binder(const Graph& graph, std::vector<std::string>& notes) : graph(graph), notes(notes) {
        path.reserve(128);
    }

    // Binds object `id` as a T; `path` names it in errors ("PlayerModel.levelData[3]").
    template <class T> void BindClass(std::int32_t id, T& out) {
        const Obj& obj = Object(id);
        // The kind is tested first because meta is null for texts and arrays.
        if (obj.kind != Obj::Class || obj.meta->shortName != ClassOf<T>::Name)
            Fail(path + " is not a " + std::string(ClassOf<T>::Name) + " record");
        Enter(id);
        const auto fields = ClassOf<T>::Fields();
        const Layout& layout = LayoutOf<T>(*obj.meta);
        for (std::size_t m = 0; m < layout.fieldOfMember.size(); ++m) {
            const int f = layout.fieldOfMember[m];
            // A negative entry is a member without a field. Types that have an unknownMembers list
            // get the chance to keep it, so it can be written back later.
            if (f < 0) {
                if constexpr (requires { out.unknownMembers; })
                    KeepUnknown(obj, m, fields, out.unknownMembers);
                continue; // unknown member of a list record, skipped
            }
            // The path grows by ".name" for the time the field is bound and is then cut back to
            // this length, so a failure deeper down names the full place, such as
            // "PlayerModel.levelData[3].Star".
            const std::size_t mark = path.size();
            path += '.';
            path += fields[static_cast<std::size_t>(f)].name;
            BindField(fields[static_cast<std::size_t>(f)], graph.At(obj, m), out);
            path.resize(mark);
        }
        // A missing member is not an error: the field keeps the value it had in out, and a note
        // says so.
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (!layout.present[f])
                Note("missing member " + std::string(ClassOf<T>::Name) + "." + std::string(fields[f].name));
        Leave();
    }

    // The caller sets the root name before the first BindClass; deeper names are added and removed
    // during binding.
    std::string path;

private:
    // Which field each member of a class record binds to, worked out once per class record.
    struct Layout {
        const ClassMeta* meta = nullptr;
        // One entry per member of the file's class; -1 where no field matches.
        std::vector<int> fieldOfMember;
        // Indexed by field, not by member: true once a member of the file has been matched to it.
        std::array<bool, 64> present{};
    };

    // Layouts are found by the address of the ClassMeta, which records of the same class share. A
    // list of 200 levels written with one class record therefore has its names compared once.
    // BindClass checks the class name first, so one ClassMeta is not used with two different
    // types.
    template <class T> const Layout& LayoutOf(const ClassMeta& meta) {
        for (const Layout& l : layouts)
            if (l.meta == &meta)
                return l;
        const auto fields = ClassOf<T>::Fields();
        static_assert(std::size(PlayerFields) <= 64);
        Layout& l = layouts.emplace_back();
        l.meta = &meta;
        l.fieldOfMember.assign(meta.memberNames.size(), -1);
        // The first member that fits a field takes it. If a file has both "name" and "Base+name",
        // they shorten to the same name; the earlier one is bound and the later one stays at -1.
        for (std::size_t m = 0; m < meta.memberNames.size(); ++m)
            for (std::size_t f = 0; f < fields.size(); ++f)
                if (!l.present[f] && fields[f].name == meta.memberNames[m]) {
                    l.present[f] = true;
                    l.fieldOfMember[m] = static_cast<int>(f);
                    break;
                }
        return l;
    }

    static constexpr std::size_t MaxUnknownMembers = 64;

    template <class Fields>
    void KeepUnknown(const Obj& obj, std::size_t m, const Fields& fields,
                     std::vector<UnknownSaveMember>& kept) {
        const std::string& name = obj.meta->members[m];
        const std::string shown = std::string(obj.meta->shortName) + "." + engine::EscapeForLog(name);
        const Value& v = graph.At(obj, m);
        // True for a member whose short name is a known field that an earlier member already took.
        // Keeping it would put two members for one field into the written file.
        const bool known = std::any_of(fields.begin(), fields.end(),
                                       [&](const auto& f) { return f.name == obj.meta->memberNames[m]; });
        UnknownSaveMember member;
        member.name = name;
        // Only fixed-size primitives can be kept, because WriteClass writes them back as
        // PrimitiveSize bytes. Text is kept through its string object; nulls, lists, records and
        // skipped values are dropped with a note.
        if (v.kind == Value::Prim && PrimitiveSize(v.primitive) > 0) {
            member.primitive = v.primitive;
            member.bits = v.bits;
        } else if (const Obj* text = v.kind == Value::Ref ? graph.Find(v.ref) : nullptr;
                   text && text->kind == Obj::String) {
            member.text = text->text;
        } else {
            Note("unknown member " + shown + " dropped: not a plain value or text");
            return;
        }
        if (known || kept.size() >= MaxUnknownMembers) {
            Note("unknown member " + shown + " dropped");
            return;
        }
        Note("unknown member " + shown + " kept as it was");
        kept.push_back(std::move(member));
    }

    const Graph& graph;
    std::vector<std::string>& notes;
    // A deque, because BindClass holds a reference to its layout while nested records add new
    // ones; adding at the end of a deque leaves existing elements in place, which a vector would
    // not promise.
    std::deque<Layout> layouts;
    // The ids between the root and the current object. Two members may share one object, since it
    // is taken off the list when its binding ends.
    std::vector<std::int32_t> onPath;
    std::unordered_set<std::string> noted;

    // Objects being bound, root first: meeting one again is a cycle.
    void Enter(std::int32_t id) {
        // Without this test, a record that contains itself through a chain of references would
        // make the binder recurse without end.
        if (std::find(onPath.begin(), onPath.end(), id) != onPath.end())
            Fail(path + " refers back to itself");
        onPath.push_back(id);
    }
    void Leave() { onPath.pop_back(); }

    // Repeats are dropped, so 300 level records that lack the same member give one note. Texts
    // that contain an index in the path still differ and are kept separately.
    void Note(std::string text) {
        if (noted.insert(text).second)
            notes.push_back(std::move(text));
    }

    const Obj& Object(std::int32_t id) const {
        const Obj* obj = graph.Find(id);
        if (!obj)
            Fail(path + " refers to undefined object " + std::to_string(id));
        return *obj;
    }

    // The field's type decides what the file must contain, and a value of another type fails the
    // whole read. A null is tolerated for text, lists and the remote settings, and leaves a note.
    template <class T> void BindField(const Field<T>& field, const Value& v, T& out) {
        std::visit(Overloaded{
                       [&](std::int32_t T::*p) { out.*p = static_cast<std::int32_t>(Prim(v, PInt32)); },
                       [&](float T::*p) {
                           // The float is rebuilt from its raw bits, not converted from a number.
                           // NaN and infinity therefore pass through at this point.
                           const auto bits = static_cast<std::uint32_t>(Prim(v, PSingle));
                           std::memcpy(&(out.*p), &bits, sizeof(float));
                       },
                       [&](bool T::*p) { out.*p = Prim(v, PBoolean) != 0; },
                       [&](DateTime T::*p) { out.*p = DateTime::FromBinary(Prim(v, PDateTime)); },
                       [&](std::string T::*p) { BindText(v, out.*p); },
                       [&](DriveDirect T::*p) { out.*p = static_cast<DriveDirect>(Enum<DriveDirect>(v)); },
                       [&](DriveMobile T::*p) { out.*p = static_cast<DriveMobile>(Enum<DriveMobile>(v)); },
                       [&](LEVEL_MODE T::*p) { out.*p = static_cast<LEVEL_MODE>(Enum<LEVEL_MODE>(v)); },
                       [&](std::vector<LevelModelSave> T::*p) { BindList(v, out.*p); },
                       [&](std::vector<CarModelSave> T::*p) { BindList(v, out.*p); },
                       [&](std::vector<CustomModelSave> T::*p) { BindList(v, out.*p); },
                       [&](RemoteConfig T::*p) {
                           if (v.kind == Value::Null) {
                               // Assigned explicitly, so the result is the defaults whatever the
                               // field held before.
                               out.*p = RemoteConfig{};
                               Note("null " + path + " replaced by defaults");
                               return;
                           }
                           if (v.kind != Value::Ref)
                               Fail(path + " is not a record");
                           BindClass(v.ref, out.*p);
                       },
                   },
                   field.ptr);
    }

    // The stored type must match exactly: an Int64 in an Int32 field is refused and not shortened.
    // For types narrower than 64 bits the upper bits are zero.
    std::uint64_t Prim(const Value& v, std::uint8_t primitive) const {
        if (v.kind != Value::Prim || v.primitive != primitive)
            Fail(path + " has the wrong type");
        return v.bits;
    }

    void BindText(const Value& v, std::string& out) {
        if (v.kind == Value::Null) {
            Note("null " + path + " kept at its default");
            return;
        }
        if (v.kind != Value::Ref)
            Fail(path + " is not text");
        const Obj& obj = Object(v.ref);
        if (obj.kind != Obj::String)
            Fail(path + " is not text");
        out = obj.text;
    }

    // Accepts a bare Int32 or the usual form, a class record with a single member "value__". The
    // number is not compared with the enum's range here; SanitiseProfile does that, so an odd
    // setting is repaired and does not cost the player the whole file.
    template <class E> std::int32_t Enum(const Value& v) {
        if (v.kind == Value::Prim && v.primitive == PInt32)
            return static_cast<std::int32_t>(v.bits);
        if (v.kind != Value::Ref)
            Fail(path + " is not a " + std::string(EnumClassName<E>()) + " value");
        const Obj& box = Object(v.ref);
        if (box.kind != Obj::Class || box.meta->shortName != EnumClassName<E>() ||
            box.meta->members.size() != 1 || box.meta->members[0] != "value__")
            Fail(path + " is not a " + std::string(EnumClassName<E>()) + " value");
        return static_cast<std::int32_t>(Prim(graph.At(box, 0), PInt32));
    }

    // A list is stored as a class record whose _items refers to an array and whose _size says how
    // many of its slots are in use. Both are found by name, so their order and further members
    // such as _version do not matter.
    template <class R> void BindList(const Value& v, std::vector<R>& out) {
        out.clear();
        if (v.kind == Value::Null) {
            Note("null " + path + " read as empty");
            return;
        }
        if (v.kind != Value::Ref)
            Fail(path + " is not a list");
        const Obj& list = Object(v.ref);
        if (list.kind != Obj::Class || ListElement(list.meta->name) != ClassOf<R>::Name)
            Fail(path + " is not a list of " + std::string(ClassOf<R>::Name));
        const Value* items = nullptr;
        const Value* size = nullptr;
        for (std::size_t m = 0; m < list.meta->members.size(); ++m) {
            const std::string_view name = MemberName(list.meta->members[m]);
            if (name == "_items")
                items = &graph.At(list, m);
            else if (name == "_size")
                size = &graph.At(list, m);
        }
        if (!items || !size)
            Fail(path + " lacks _items or _size");
        const auto count = static_cast<std::int32_t>(Prim(*size, PInt32));
        // No array at all is fine for an empty list. With a size above zero the two contradict
        // each other, and the file is refused.
        if (items->kind == Value::Null) {
            if (count != 0)
                Fail(path + " has no items but a size of " + std::to_string(count));
            return;
        }
        if (items->kind != Value::Ref)
            Fail(path + "._items is not an array");
        const Obj& array = Object(items->ref);
        if (array.kind != Obj::Array || array.elementType == BtPrimitive)
            Fail(path + "._items is not an array of records");
        // The array may be longer than the list: with 8 slots and a _size of 5, elements 0 to 4
        // are bound and the spare slots are not looked at.
        if (count < 0 || static_cast<std::uint32_t>(count) > array.count)
            Fail(path + "._size " + std::to_string(count) + " is outside its array");
        Enter(v.ref);
        // Sized once before the loop, so the element reference handed to BindClass stays valid
        // while its members are filled in.
        out.resize(static_cast<std::size_t>(count));
        const std::size_t mark = path.size();
        for (std::int32_t i = 0; i < count; ++i) {
            const Value& element = graph.At(array, static_cast<std::size_t>(i));
            path += '[';
            path += std::to_string(i);
            path += ']';
            // A null inside the used part is refused as well, since there is no record to bind to
            // that position.
            if (element.kind != Value::Ref)
                Fail(path + " is not a " + std::string(ClassOf<R>::Name) + " record");
            BindClass(element.ref, out[static_cast<std::size_t>(i)]);
            path.resize(mark);
        }
        Leave();
    }
};

// ---------------------------------------------------------------------------------------------
// Writer.

class GraphWriter {
public:
    std::vector<std::uint8_t> out;

    // Writes the header, the library, the root record and then the queue until it is empty. Queued
    // tasks hold pointers into the profile and may queue more tasks, so the profile must stay
    // unchanged until this returns. First in, first out keeps a class's full record ahead of the
    // short ones that refer to it.
    void Write(const PlayerModel& profile) {
        out.reserve(32 * 1024);
        U8(SerializedStreamHeader);
        // Header fields in the order Parse reads them: root id, header id, then version 1 and 0,
        // the one pair the parser accepts.
        I32(1);
        I32(-1);
        I32(1);
        I32(0);
        // The library goes first because class records name it by id, and the parser refuses an id
        // that has not been declared.
        U8(BinaryLibrary);
        I32(LibraryId);
        String(SaveLibraryName);
        WriteClass(RootId, profile);
        while (!queue.empty()) {
            auto task = std::move(queue.front());
            queue.pop_front();
            task();
        }
        U8(MessageEnd);
    }

private:
    static constexpr std::int32_t RootId = 1;
    static constexpr std::int32_t LibraryId = 2;
    // Ids 1 and 2 belong to the root and the library, so other objects count up from 3. An id is
    // taken when a reference is written, which can be long before the object itself.
    std::int32_t nextId = 3;
    // Maps a class to the id of its full record. The keys are views, so they have to come from
    // names that live as long as the program and not from temporary strings.
    std::unordered_map<std::string_view, std::int32_t> metaIds;
    std::deque<std::function<void()>> queue;

    void U8(std::uint8_t v) { out.push_back(v); }
    void I32(std::int32_t v) { Bits(static_cast<std::uint32_t>(v), 4); }
    // Writes the lowest byte first by shifting, so the result does not depend on the machine's
    // byte order: 0x0102 with size 2 gives 02 01.
    void Bits(std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The counterpart of Cursor::String. For 300 the first byte is the low seven bits with the top
    // bit set, 0xAC, and the rest, 300 >> 7 = 2, follows as 02. An empty text is a single zero
    // byte.
    void String(std::string_view s) {
        auto length = static_cast<std::uint32_t>(s.size());
        while (length >= 0x80) {
            out.push_back(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), s.begin(), s.end());
    }
    static std::string FullName(std::string_view shortName) {
        return std::string(SaveNamespace) + "." + std::string(shortName);
    }
    static std::string ListName(std::string_view element) {
        return "System.Collections.Generic.List`1[[" + FullName(element) + ", " + SaveLibraryName + "]]";
    }

    // Member type info of one field, as the class record declares it.
    template <class T> void TypeCode(const Field<T>& field) {
        // Types without a lambda of their own fall to the last one and count as primitives. A new
        // non-primitive alternative in FieldPtr would compile here without a word, so it needs its
        // own line.
        std::visit(Overloaded{
                       [&](std::string T::*) { U8(BtString); },
                       [&](std::vector<LevelModelSave> T::*) { U8(BtSystemClass); },
                       [&](std::vector<CarModelSave> T::*) { U8(BtSystemClass); },
                       [&](std::vector<CustomModelSave> T::*) { U8(BtSystemClass); },
                       [&](DriveDirect T::*) { U8(BtClass); },
                       [&](DriveMobile T::*) { U8(BtClass); },
                       [&](LEVEL_MODE T::*) { U8(BtClass); },
                       [&](RemoteConfig T::*) { U8(BtClass); },
                       [&](auto) { U8(BtPrimitive); },
                   },
                   field.ptr);
    }
    // The extra information that belongs to the code from TypeCode; ReadAdditionalInfo shows what
    // must follow each one. Text needs none, so its lambda is empty on purpose.
    template <class T> void TypeInfo(const Field<T>& field) {
        std::visit(Overloaded{
                       [&](std::int32_t T::*) { U8(PInt32); },
                       [&](float T::*) { U8(PSingle); },
                       [&](bool T::*) { U8(PBoolean); },
                       [&](DateTime T::*) { U8(PDateTime); },
                       [&](std::string T::*) {},
                       [&](DriveDirect T::*) { ClassTypeInfo(FullName(EnumClassName<DriveDirect>())); },
                       [&](DriveMobile T::*) { ClassTypeInfo(FullName(EnumClassName<DriveMobile>())); },
                       [&](LEVEL_MODE T::*) { ClassTypeInfo(FullName(EnumClassName<LEVEL_MODE>())); },
                       [&](std::vector<LevelModelSave> T::*) { String(ListName("LevelModelSave")); },
                       [&](std::vector<CarModelSave> T::*) { String(ListName("CarModelSave")); },
                       [&](std::vector<CustomModelSave> T::*) { String(ListName("CustomModelSave")); },
                       [&](RemoteConfig T::*) { ClassTypeInfo(FullName("RemoteConfig")); },
                   },
                   field.ptr);
    }
    void ClassTypeInfo(const std::string& name) {
        String(name);
        I32(LibraryId);
    }

    // Full class record the first time a class appears, a short reference to it afterwards.
    template <class T> void WriteClass(std::int32_t id, const T& value) {
        const std::string_view shortName = ClassOf<T>::Name;
        const auto fields = ClassOf<T>::Fields();
        if (auto it = metaIds.find(shortName); it != metaIds.end()) {
            // The short form has no names or types, so the values after it must match the members
            // the full record declared. That holds for list records because they have no unknown
            // members.
            U8(ClassWithId);
            I32(id);
            I32(it->second);
        } else {
            // Noted when the record is written, not when it is queued, so a short record can refer
            // only to a class that already stands in the file.
            metaIds.emplace(shortName, id);
            U8(ClassWithMembersAndTypes);
            I32(id);
            String(FullName(shortName));
            I32(static_cast<std::int32_t>(fields.size() + Unknown(value).size()));
            for (auto& f : fields)
                String(f.name);
            for (const UnknownSaveMember& u : Unknown(value))
                String(u.name);
            for (auto& f : fields)
                TypeCode(f);
            // A primitive code of 0 marks a kept text, so it is declared as a string and gets no
            // extra information in the loop further down.
            for (const UnknownSaveMember& u : Unknown(value))
                U8(u.primitive ? BtPrimitive : BtString);
            for (auto& f : fields)
                TypeInfo(f);
            for (const UnknownSaveMember& u : Unknown(value))
                if (u.primitive)
                    U8(u.primitive);
            I32(LibraryId);
        }
        for (auto& f : fields)
            WriteValue(f, value);
        for (const UnknownSaveMember& u : Unknown(value)) {
            if (u.primitive) {
                Bits(u.bits, PrimitiveSize(u.primitive));
            } else {
                // Text is written in place as an object with a new id, so no reference or queue
                // entry is needed.
                U8(BinaryObjectString);
                I32(nextId++);
                String(u.text);
            }
        }
    }

    // Members kept from a newer version's file; list records have none (their class record is shared).
    template <class T> static std::span<const UnknownSaveMember> Unknown(const T& value) {
        if constexpr (requires { value.unknownMembers; })
            return value.unknownMembers;
        else
            return {};
    }

    // Enum values are stored inline as a class record with one Int32 member, the form Binder::Enum
    // unpacks. Each value gets a new id, and after the first one of its type the record is just
    // the short header and the number.
    template <class E> void WriteEnum(E value) {
        const std::string_view shortName = EnumClassName<E>();
        const std::int32_t id = nextId++;
        if (auto it = metaIds.find(shortName); it != metaIds.end()) {
            U8(ClassWithId);
            I32(id);
            I32(it->second);
        } else {
            metaIds.emplace(shortName, id);
            U8(ClassWithMembersAndTypes);
            I32(id);
            String(FullName(shortName));
            I32(1);
            String("value__");
            U8(BtPrimitive);
            U8(PInt32);
            I32(LibraryId);
        }
        I32(static_cast<std::int32_t>(value));
    }

    // Writes the list's own record, which holds a reference to its array, the size and a version
    // of 0. The array follows later through the queue. The six lists of CustomModelSave share one
    // class, so the full form is written for the first and the short form for the other five.
    template <class R> void WriteList(std::int32_t id, const std::vector<R>* items) {
        const std::string name = ListName(ClassOf<R>::Name);
        // The key is a literal, not the name built above: metaIds keeps only a view, and that
        // string is gone when this function returns.
        const std::string_view key = ListKey<R>();
        if (auto it = metaIds.find(key); it != metaIds.end()) {
            U8(ClassWithId);
            I32(id);
            I32(it->second);
        } else {
            metaIds.emplace(key, id);
            // The list is a system class, so its record ends without a library id; the parser does
            // not read one for this code.
            U8(SystemClassWithMembersAndTypes);
            I32(id);
            String(name);
            I32(3);
            String("_items");
            String("_size");
            String("_version");
            U8(BtClass);
            U8(BtPrimitive);
            U8(BtPrimitive);
            ClassTypeInfo(FullName(ClassOf<R>::Name) + "[]");
            U8(PInt32);
            U8(PInt32);
        }
        // The id is reserved now and used by the queued task, so the reference and the array carry
        // the same number.
        const std::int32_t arrayId = nextId++;
        U8(MemberReference);
        I32(arrayId);
        I32(static_cast<std::int32_t>(items->size()));
        I32(0);
        queue.push_back([this, arrayId, items] { WriteArray(arrayId, items); });
    }

    template <class R> void WriteArray(std::int32_t id, const std::vector<R>* items) {
        U8(BinaryArray);
        I32(id);
        U8(0);
        I32(1);
        I32(static_cast<std::int32_t>(items->size()));
        U8(BtClass);
        ClassTypeInfo(FullName(ClassOf<R>::Name));
        // The array holds only references, and the records follow through the queue. The lambda
        // keeps a reference to the element inside the profile's own vector, not to a copy.
        for (const R& item : *items) {
            const std::int32_t elementId = nextId++;
            U8(MemberReference);
            I32(elementId);
            queue.push_back([this, elementId, &item] { WriteClass(elementId, item); });
        }
    }

    // One fixed text per element type. The last branch takes whatever is not a level or a car, so
    // a new list type needs a branch of its own or it would share the key of CustomModelSave.
    template <class R> static constexpr std::string_view ListKey() {
        if constexpr (std::is_same_v<R, LevelModelSave>)
            return "List<LevelModelSave>";
        else if constexpr (std::is_same_v<R, CarModelSave>)
            return "List<CarModelSave>";
        else
            return "List<CustomModelSave>";
    }

    template <class T> void WriteValue(const Field<T>& field, const T& value) {
        std::visit(Overloaded{
                       [&](std::int32_t T::*p) { I32(value.*p); },
                       [&](float T::*p) {
                           float f = value.*p;
                           // NaN and infinity are replaced by 0, so they do not get into the file
                           // even if the profile was not sanitised before writing.
                           if (!std::isfinite(f))
                               f = 0;
                           std::uint32_t bits;
                           std::memcpy(&bits, &f, sizeof bits);
                           Bits(bits, 4);
                       },
                       [&](bool T::*p) { U8(value.*p ? 1 : 0); },
                       [&](DateTime T::*p) { Bits((value.*p).ToBinary(), 8); },
                       [&](std::string T::*p) {
                           U8(BinaryObjectString);
                           I32(nextId++);
                           String(value.*p);
                       },
                       [&](DriveDirect T::*p) { WriteEnum(value.*p); },
                       [&](DriveMobile T::*p) { WriteEnum(value.*p); },
                       [&](LEVEL_MODE T::*p) { WriteEnum(value.*p); },
                       [&](std::vector<LevelModelSave> T::*p) { QueueList(&(value.*p)); },
                       [&](std::vector<CarModelSave> T::*p) { QueueList(&(value.*p)); },
                       [&](std::vector<CustomModelSave> T::*p) { QueueList(&(value.*p)); },
                       [&](RemoteConfig T::*p) {
                           // The settings are written as a reference and the record itself is
                           // queued, which keeps the file flat instead of nesting one record in
                           // another.
                           const std::int32_t id = nextId++;
                           U8(MemberReference);
                           I32(id);
                           const RemoteConfig* remote = &(value.*p);
                           queue.push_back([this, id, remote] { WriteClass(id, *remote); });
                       },
                   },
                   field.ptr);
    }

    template <class R> void QueueList(const std::vector<R>* items) {
        const std::int32_t id = nextId++;
        U8(MemberReference);
        I32(id);
        queue.push_back([this, id, items] { WriteList(id, items); });
    }
};

// ---------------------------------------------------------------------------------------------
// Sanitising.

class Sanitiser {
public:
    // The list of notes may be null, in which case values are still corrected but nothing is
    // recorded.
    explicit Sanitiser(std::vector<std::string>* notes) : notes(notes) {}

    void Note(const std::string& text) {
        if (notes)
            notes->push_back(text);
    }
    void AtLeast(std::int32_t& v, std::int32_t low, const char* name) {
        if (v < low) {
            Note(std::string(name) + " " + std::to_string(v) + " raised to " + std::to_string(low));
            v = low;
        }
    }
    // A counter: at least low, at most MaxProfileCount.
    void Count(std::int32_t& v, std::int32_t low, const char* name) {
        AtLeast(v, low, name);
        if (v > MaxProfileCount) {
            Note(std::string(name) + " " + std::to_string(v) + " lowered to " +
                 std::to_string(MaxProfileCount));
            v = MaxProfileCount;
        }
    }
    // An integer out of range takes the fallback and not the nearest bound: with 1 to 4 and a
    // fallback of 3, a quality of 9 becomes 3.
    void Clamp(std::int32_t& v, std::int32_t low, std::int32_t high, std::int32_t fallback,
               const char* name) {
        if (v < low || v > high) {
            Note(std::string(name) + " " + std::to_string(v) + " out of range");
            v = fallback;
        }
    }
    void Clamp(float& v, float low, float high, float fallback, const char* name) {
        // Tested first because comparisons with NaN are false, so the range test below would let
        // it pass. A finite value outside the range goes to the nearest bound instead of the
        // fallback, unlike the integer version.
        if (!std::isfinite(v)) {
            Note(std::string(name) + " is not finite");
            v = fallback;
        } else if (v < low || v > high) {
            Note(std::string(name) + " out of range");
            v = std::clamp(v, low, high);
        }
    }

private:
    std::vector<std::string>* notes;
};

// Length counts bytes, not characters, so 32 bytes may hold fewer letters in some scripts. The
// cast to unsigned char matters: where char is signed, bytes of multi-byte letters are negative
// and would look like control characters.
bool PrintableName(const std::string& name) {
    if (name.empty() || name.size() > 32 || !engine::IsValidUtf8(name))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

// Repairs a profile in place and never rejects it. Most values are handled alone, so the order
// matters little, except that the name is settled before lastLogin is touched.
void SanitiseProfile(PlayerModel& p, std::vector<std::string>* notes) {
    Sanitiser s(notes);
    if (p.maxDaily != PlayerModel::MaxDaily) {
        s.Note("maxDaily reset to 7");
        p.maxDaily = PlayerModel::MaxDaily;
    }
    if (!PrintableName(p.name)) {
        s.Note("name replaced");
        // The seed comes from lastLogin, so reading the same file again seeds the generator alike.
        // This has to run before the date check below, which may reset those ticks.
        std::mt19937 random(static_cast<std::uint32_t>(p.lastLogin.ticks));
        p.name = MakePlayerName(random);
    }
    // An empty country passes, as it has no letter that could fail the test.
    const bool countryOk =
        p.country.size() <= 8 && std::all_of(p.country.begin(), p.country.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
    if (!countryOk) {
        s.Note("country cleared");
        p.country.clear();
    }
    s.Clamp(p.sound, 0, 1, 1, "sound");
    s.Clamp(p.music, 0, 1, 1, "music");
    s.Clamp(p.quality, 1, 4, 3, "quality");
    if (static_cast<std::int32_t>(p.driveDirect) < 0 || static_cast<std::int32_t>(p.driveDirect) > 1) {
        s.Note("driveDirect out of range");
        p.driveDirect = DriveDirect::Left;
    }
    if (static_cast<std::int32_t>(p.driveType) < 0 || static_cast<std::int32_t>(p.driveType) > 2) {
        s.Note("driveType out of range");
        p.driveType = DriveMobile::Steer;
    }
    // Gold and gem have a lower bound only; the counters further down are also capped at
    // MaxProfileCount.
    s.AtLeast(p.currentGold, 0, "currentGold");
    s.AtLeast(p.currentGem, 0, "currentGem");
    s.AtLeast(p.currentCar, 0, "currentCar");
    s.AtLeast(p.currentChar, 0, "currentChar");
    s.AtLeast(p.currentHelmet, 0, "currentHelmet");
    s.AtLeast(p.currentLevel, 0, "currentLevel");
    s.Clamp(p.currentMode, 0, 4, 0, "currentMode");
    s.AtLeast(p.currentWheel, 0, "currentWheel");
    s.AtLeast(p.currentDecal, 0, "currentDecal");
    s.AtLeast(p.currentColor, 0, "currentColor");
    s.AtLeast(p.currentVolant, 0, "currentVolant");
    s.Count(p.dayLogin, 1, "dayLogin");
    s.Count(p.dailyGacha, 0, "dailyGacha");
    s.Count(p.dailySpin, 0, "dailySpin");
    s.Count(p.completeCount, 0, "completeCount");
    s.Count(p.spinCount, 0, "spinCount");
    s.Count(p.gachaCount, 0, "gachaCount");
    s.Count(p.failCount, 0, "failCount");
    s.Count(p.freeCoin, 0, "freeCoin");
    if (!p.lastLogin.Valid()) {
        s.Note("lastLogin out of range");
        p.lastLogin = {};
    }
    if (!p.lastClaim.Valid()) {
        s.Note("lastClaim out of range");
        p.lastClaim = {};
    }

    // A level with an unknown mode is removed, since resetting the mode would turn it into a
    // record for a different one. This runs first, so the loop below does not repair entries that
    // are about to go.
    std::erase_if(p.levelData, [&](const LevelModelSave& l) {
        const bool bad = static_cast<std::int32_t>(l.Mode) < 0 || static_cast<std::int32_t>(l.Mode) > 4;
        if (bad)
            s.Note("level record with an unknown mode dropped");
        return bad;
    });
    for (LevelModelSave& l : p.levelData) {
        s.Clamp(l.Time, 0, 1e6f, 0, "level Time");
        s.Clamp(l.BestTime, 0, 1e6f, 0, "level BestTime");
        s.Clamp(l.Star, 0, 3, 0, "level Star");
        s.AtLeast(l.Coin, 0, "level Coin");
    }
    for (CarModelSave& c : p.listCar) {
        s.AtLeast(c.Ads, 0, "bike Ads");
        s.AtLeast(c.Card, 0, "bike Card");
        s.AtLeast(c.Color, 0, "bike Color");
    }
    for (auto* list : {&p.listChar, &p.listColor, &p.listVolant, &p.listDecal, &p.listWheel, &p.listHelmet})
        for (CustomModelSave& c : *list) {
            s.AtLeast(c.Ads, 0, "item Ads");
            s.AtLeast(c.Card, 0, "item Card");
        }

    RemoteConfig& r = p.remoteConfig;
    // A default object that supplies the fallback values for the settings below.
    const RemoteConfig d;
    if (r.Version.size() > 32) {
        s.Note("remote Version too long");
        r.Version = d.Version;
    }
    // The same ranges the remote fetch applies, so a value the remote side may set survives a reload.
    for (const RemoteKey& key : RemoteKeys()) {
        // Whole numbers and floats are checked; keys for booleans and text match neither branch
        // and are left alone. An integer out of range goes back to its default, while a finite
        // float goes to the nearest bound. The double star is needed because get_if returns a
        // pointer to the pointer to member.
        if (auto* whole = std::get_if<std::int32_t RemoteConfig::*>(&key.field))
            s.Clamp(r.**whole, static_cast<std::int32_t>(key.low), static_cast<std::int32_t>(key.high),
                    d.**whole, key.name);
        else if (auto* number = std::get_if<float RemoteConfig::*>(&key.field))
            s.Clamp(r.**number, static_cast<float>(key.low), static_cast<float>(key.high), d.**number,
                    key.name);
    }
}

// There are three outcomes: a profile, an error text, or neither when the file holds an empty
// graph. Notes can be present together with an error, because they are collected while binding
// runs.
ProfileReadResult ReadProfile(std::span<const std::uint8_t> bytes) {
    ProfileReadResult result;
    if (bytes.size() > MaxSaveFileBytes) {
        result.error = "file of " + std::to_string(bytes.size()) + " bytes is larger than a save can be";
        return result;
    }
    try {
        GraphParser parser(bytes);
        parser.Parse();
        if (parser.rootId == 0)
            return result; // an empty graph: no profile, no error
        PlayerModel profile;
        // The binder uses the parser's graph and class data by reference, so both objects live in
        // the same block.
        Binder binder(parser.graph, result.notes);
        binder.path = "PlayerModel";
        binder.BindClass(parser.rootId, profile);
        SanitiseProfile(profile, &result.notes);
        // Handed over last, after binding and range checks, so a failure half way does not leave a
        // partly filled profile in the result.
        result.profile = std::move(profile);
    } catch (const ParseError& e) {
        result.error = e.what;
    } catch (const std::bad_alloc&) {
        result.error = "out of memory while reading";
    }
    return result;
}

std::vector<std::uint8_t> WriteProfile(const PlayerModel& profile) {
    GraphWriter writer;
    writer.Write(profile);
    // The explicit move is needed because out is a member of a local object, and a return
    // statement would copy it otherwise.
    return std::move(writer.out);
}

} // namespace game
