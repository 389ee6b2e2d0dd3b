/*
 * Reads and writes playground documents: a struct holding an optional picture, the consecutive
 * members "Rule0", "Rule1" and so on, and up to seven named arrays of object structs. Read parses
 * the text into a local PlaygroundFile and moves it into *this only once every member has passed,
 * so a refused document leaves the object as it was. MemberReader keeps only the first failure it
 * meets; every later read then returns its default, and that one message and refusal are what the
 * caller sees. Load reads the whole file under a size limit before parsing it, and Save builds the
 * text with ToXml before writing it.
 */
#include "simulation/PlaygroundFile.h"

#include "elements/CModel.h"
#include "platform/ProgramDir.h"
#include "platform/WholeFile.h"
#include "simulation/CTrigger.h"
#include "simulation/FileRotation.h"
#include "simulation/ModelAddress.h"
#include "valuedoc/XmlRpcException.h"
#include "valuedoc/XmlRpcItem.h"

#include <QByteArray>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

using XmlRpc::XmlRpcItem;

namespace {

// Each position is an array index: its member name in the document here and its model type in
// kArrayTypes at the same position, so both tables must keep one order.
constexpr const char* kArrayNames[PlaygroundFile::ArrayCount]
    = { "Candle", "Wounded", "CTakenObj", "Slope", "Geometry", "Trigger", "CAlarm" };
constexpr int kArrayTypes[PlaygroundFile::ArrayCount] = { ModelTypeCandle, ModelTypeWounded,
    ModelTypeTakenObj, ModelTypeSlope, ModelTypeGeo, ModelTypeTrigger, ModelTypeAlarm };
// Entry k is the member that stores the trigger's m_cFlag[k].
constexpr const char* kFlagNames[4] = { "Astronaut", "RedAstronaut", "YellowAstronaut", "BlueAstronaut" };

// Only slopes, geometry and triggers read and write Scale_x, Scale_y and Scale_z; the other kinds
// carry no scale in the file.
bool HasScale(int array) {
    return array == PlaygroundFile::ArraySlope || array == PlaygroundFile::ArrayGeometry
        || array == PlaygroundFile::ArrayTrigger;
}

// Display names are stored in the classroom PCs' local code page.
QTextCodec* Gbk() {
    static QTextCodec* const codec = QTextCodec::codecForName("GBK");
    return codec;
}

// Names a value's type in refusal messages; any type not listed here reads as "nothing".
const char* TypeName(int type) {
    switch (type) {
    case XmlRpcItem::TypeBoolean:
        return "a boolean";
    case XmlRpcItem::TypeInt:
        return "an int";
    case XmlRpcItem::TypeDouble:
        return "a double";
    case XmlRpcItem::TypeString:
        return "a string";
    case XmlRpcItem::TypeDateTime:
        return "a date";
    case XmlRpcItem::TypeBase64:
        return "base64 data";
    case XmlRpcItem::TypeArray:
        return "an array";
    case XmlRpcItem::TypeStruct:
        return "a struct";
    default:
        return "nothing";
    }
}

using Fault = PlaygroundFile::Fault;

// A member's place in the file's own words: `Trigger 3 "Score"`, or
// `"Rule2"` for one of the document's own.
std::string PlaceOf(const std::string& owner, const std::string& member) {
    const std::string quoted = "\"" + member + "\"";
    return owner.empty() ? quoted : owner + " " + quoted;
}

// Reads one struct's members by the layout, refusing a member of the wrong
// type. Messages name the place: "Trigger 3: \"Score\" is a string, not an int".
class MemberReader {
public:
    // owner: the struct's place ("Trigger 3"; empty for the document).
    MemberReader(const XmlRpcItem& item, std::string owner)
        : m_item(item)
        , m_owner(std::move(owner)) { }

    const std::string& Error() const { return m_error; }
    const PlaygroundFile::Refusal& Refused() const { return m_refusal; }
    // A failure is marked only by a message being set; every call to Fail passes a nonempty text.
    bool Failed() const { return !m_error.empty(); }
    bool Has(const std::string& name) const { return m_item.FindMember(name) != nullptr; }

    // Returns absent when the member is missing, when its type is wrong, and after any earlier
    // failure, so a caller can read on and check Failed once at the end.
    int Int(const std::string& name, int absent = 0) {
        const XmlRpcItem* member = Typed(name, XmlRpcItem::TypeInt);
        return member ? static_cast<int&>(const_cast<XmlRpcItem&>(*member)) : absent;
    }
    double Double(const std::string& name, double absent) {
        const XmlRpcItem* member = Typed(name, XmlRpcItem::TypeDouble);
        return member ? static_cast<double&>(const_cast<XmlRpcItem&>(*member)) : absent;
    }
    // A double that the objects keep as a float, within limit either way.
    float Float(const std::string& name, float absent, double limit) {
        const double value = Double(name, absent);
        if (!Failed() && !(std::abs(value) <= limit))
            Fail(name, Fault::OutOfRange, "\"" + name + "\" is out of range");
        return Failed() ? absent : static_cast<float>(value);
    }
    std::string String(const std::string& name) {
        const XmlRpcItem* member = Typed(name, XmlRpcItem::TypeString);
        return member ? static_cast<std::string&>(const_cast<XmlRpcItem&>(*member)) : std::string();
    }
    // Only the first failure is kept, so the message and the refusal always describe the earliest
    // problem, even when reading goes on afterwards.
    void Fail(const std::string& member, Fault fault, const std::string& what) {
        if (!m_error.empty())
            return;
        m_error = (m_owner.empty() ? std::string() : m_owner + ": ") + what;
        m_refusal = { fault, PlaceOf(m_owner, member) };
    }

private:
    // The member when it is there with the type; null when it is absent, or
    // (with an error) of another type.
    const XmlRpcItem* Typed(const std::string& name, int type) {
        // A missing member is not an error: the caller gets its default. Once the reader has
        // failed, even a member of the right type gives null.
        const XmlRpcItem* member = m_item.FindMember(name);
        if (!member || Failed())
            return nullptr;
        if (member->GetType() != type) {
            Fail(name, Fault::WrongType,
                "\"" + name + "\" is " + TypeName(member->GetType()) + ", not " + TypeName(type));
            return nullptr;
        }
        return member;
    }

    const XmlRpcItem& m_item;
    std::string m_owner;
    std::string m_error;
    PlaygroundFile::Refusal m_refusal;
};

// Fills item from the struct at position index of the given array, where place reads like "Candle
// 0". On false, error and refusal are set, and the half-filled item is dropped by Read.
bool ReadItem(const XmlRpcItem& value, int array, int index, PlaygroundFile::Item& item, std::string& error,
    PlaygroundFile::Refusal& refusal) {
    const std::string place = std::string(kArrayNames[array]) + " " + std::to_string(index);
    if (value.GetType() != XmlRpcItem::TypeStruct) {
        error = place + ": is " + TypeName(value.GetType()) + ", not a struct";
        refusal = { Fault::WrongType, place };
        return false;
    }
    MemberReader in(value, place);
    CModelDesc& desc = item.info.m_desc;
    CModelState& state = item.info.m_state;
    // The model type comes from the array the item sits in, never from the file.
    desc.m_nType = kArrayTypes[array];
    desc.m_strAddress = in.String("Name");
    if (!in.Failed() && !simulation::IsSafeModelAddress(desc.m_strAddress))
        in.Fail("Name", Fault::UnsafeAddress, simulation::UnsafeModelAddressReason(desc.m_strAddress));
    const double far = PlaygroundFile::kMaxCoordinate;
    state.m_vPos.set(in.Float("Position_x", 0.0f, far), in.Float("Position_y", 0.0f, far),
        in.Float("Position_z", 0.0f, far));
    state.m_qRot.set(in.Double("Quat_x", 0.0), in.Double("Quat_y", 0.0), in.Double("Quat_z", 0.0),
        in.Double("Quat_w", 0.0));
    // The rotation matrix is made from the quaternion just read, so the two agree.
    state.m_mRot.makeRotate(state.m_qRot);
    if (HasScale(array)) {
        const double big = PlaygroundFile::kMaxScale;
        // A scale member that is absent reads as 1, so a file without any scale keeps the object
        // at its own size.
        state.m_vScale.set(
            in.Float("Scale_x", 1.0f, big), in.Float("Scale_y", 1.0f, big), in.Float("Scale_z", 1.0f, big));
    }
    if (array == PlaygroundFile::ArrayGeometry) {
        const std::string name = in.String("N");
        // The name is stored in the file as GBK bytes and turned into a Unicode string here.
        state.m_strObjName = Gbk()->toUnicode(name.data(), int(name.size()));
        // Only an exact 1 counts as set: 2 or -1 read as 0, and WriteItem writes them back as 0.
        state.m_cTake = in.Int("Take") == 1 ? 1 : 0;
    }
    if (array == PlaygroundFile::ArrayTrigger) {
        desc.m_nSubType = in.Int("TriggerType");
        // Neither the builder nor the run could tell what such a zone does:
        // shown as some other kind it would be saved as that kind.
        if (!in.Failed() && (desc.m_nSubType < TriggerEnd || desc.m_nSubType > TriggerRescue))
            in.Fail("TriggerType", Fault::UnknownKind,
                "\"TriggerType\" is " + std::to_string(desc.m_nSubType) + ", no zone kind");
        state.m_nScore = in.Int("Score");
        state.m_nTriggerMode = in.Int("TriggerMode");
        for (int k = 0; k < 4; ++k)
            state.m_cFlag[k] = in.Int(kFlagNames[k]) == 1 ? 1 : 0;
        // The list is filled only for delivery zones; every other kind of zone keeps it empty.
        state.m_vecObjList.clear();
        if (desc.m_nSubType == TriggerDelivery) {
            // The count must be borne out by its entries: a wild count from a
            // damaged file must not drive the reading.
            const int count = in.Int("AssignL");
            // present counts the entries Assign0, Assign1 and so on up to the first gap, never
            // more than the struct's member count. For example, AssignL 3 with Assign0, Assign1
            // and Assign3 gives present 2 and is refused, while AssignL 1 with three entries is
            // accepted and reads Assign0 alone.
            int present = 0;
            while (present < value.Size() && in.Has("Assign" + std::to_string(present)))
                ++present;
            if (!in.Failed() && (count < 0 || count > present))
                in.Fail("AssignL", Fault::Assignments,
                    "\"AssignL\" is " + std::to_string(count) + " but there are " + std::to_string(present)
                        + " assignments");
            // Reading stops at the first bad entry, for example an "Assign1" that is a string.
            for (int n = 0; n < count && !in.Failed(); ++n)
                state.m_vecObjList.push_back(in.Int("Assign" + std::to_string(n)));
            state.m_cOnly = in.Int("Only") == 1 ? 1 : 0;
        }
    }
    // hasId records whether the file had an ID, so that WriteItem writes one back only then; a
    // missing ID reads as 0.
    item.hasId = in.Has("ID");
    item.id = in.Int("ID");
    // These are copied even on success, and are then an empty message and a default refusal.
    error = in.Error();
    refusal = in.Refused();
    return !in.Failed();
}

// Writes the same member names that ReadItem reads, so a document written here reads back to equal
// values.
void WriteItem(XmlRpcItem& out, int array, const PlaygroundFile::Item& item) {
    const CModelDesc& desc = item.info.m_desc;
    const CModelState& state = item.info.m_state;
    out.AssertStruct();
    static_cast<std::string&>(out["Name"]) = desc.m_strAddress;
    if (item.hasId)
        static_cast<int&>(out["ID"]) = item.id;
    static_cast<double&>(out["Position_x"]) = state.m_vPos.x();
    static_cast<double&>(out["Position_y"]) = state.m_vPos.y();
    static_cast<double&>(out["Position_z"]) = state.m_vPos.z();
    // Of a turn and its negation, the one chosen by OneSignOf is written, so the same turn always
    // gives the same text.
    const osg::Quat rotation = simulation::OneSignOf(state.m_qRot);
    static_cast<double&>(out["Quat_x"]) = rotation.x();
    static_cast<double&>(out["Quat_y"]) = rotation.y();
    static_cast<double&>(out["Quat_z"]) = rotation.z();
    static_cast<double&>(out["Quat_w"]) = rotation.w();
    if (HasScale(array)) {
        static_cast<double&>(out["Scale_x"]) = state.m_vScale.x();
        static_cast<double&>(out["Scale_y"]) = state.m_vScale.y();
        static_cast<double&>(out["Scale_z"]) = state.m_vScale.z();
    }
    if (array == PlaygroundFile::ArrayGeometry) {
        const QByteArray name = Gbk()->fromUnicode(state.m_strObjName);
        static_cast<std::string&>(out["N"]) = name.toStdString();
        static_cast<int&>(out["Take"]) = state.m_cTake == 1 ? 1 : 0;
    }
    if (array == PlaygroundFile::ArrayTrigger) {
        static_cast<int&>(out["TriggerType"]) = desc.m_nSubType;
        static_cast<int&>(out["Score"]) = state.m_nScore;
        static_cast<int&>(out["TriggerMode"]) = state.m_nTriggerMode;
        for (int k = 0; k < 4; ++k)
            static_cast<int&>(out[kFlagNames[k]]) = state.m_cFlag[k] == 1 ? 1 : 0;
        if (desc.m_nSubType == TriggerDelivery) {
            // AssignL is the list's own length, so the count check in ReadItem holds when the file
            // is read back.
            static_cast<int&>(out["AssignL"]) = int(state.m_vecObjList.size());
            for (std::size_t n = 0; n < state.m_vecObjList.size(); ++n)
                static_cast<int&>(out["Assign" + std::to_string(n)]) = state.m_vecObjList[n];
            static_cast<int&>(out["Only"]) = state.m_cOnly == 1 ? 1 : 0;
        }
    }
}

} // namespace

// An index outside the table gives an empty name.
const char* PlaygroundFile::ArrayName(int array) {
    return array >= 0 && array < ArrayCount ? kArrayNames[array] : "";
}

int PlaygroundFile::ArrayType(int array) {
    return array >= 0 && array < ArrayCount ? kArrayTypes[array] : -1;
}

// Returns the first array holding models of this type, or -1 when no array takes the type.
int PlaygroundFile::ArrayOfType(int type) {
    for (int array = 0; array < ArrayCount; ++array) {
        if (kArrayTypes[array] == type)
            return array;
    }
    return -1;
}

// Refuses a model whose type has no array. An added item always has an ID.
bool PlaygroundFile::Add(const CModelInfo& info, int id) {
    const int array = ArrayOfType(info.m_desc.m_nType);
    if (array < 0)
        return false;
    Item item;
    item.info = info;
    item.id = id;
    item.hasId = true;
    arrays[std::size_t(array)].push_back(item);
    return true;
}

// Adds up the items in every array.
int PlaygroundFile::ObjectCount() const {
    std::size_t count = 0;
    for (const std::vector<Item>& items : arrays)
        count += items.size();
    return int(count);
}

// Removes from each delivery zone's list every ID that no geometry item with an ID has. For
// example, geometry IDs {4, 7} turn a list of [4, 5, 7] into [4, 7]; zones of other kinds are left
// alone.
void PlaygroundFile::CleanAssignments() {
    std::set<int> models;
    for (const Item& item : arrays[ArrayGeometry]) {
        if (item.hasId)
            models.insert(item.id);
    }
    for (Item& item : arrays[ArrayTrigger]) {
        if (item.info.m_desc.m_nSubType != TriggerDelivery)
            continue;
        std::vector<int>& ids = item.info.m_state.m_vecObjList;
        std::erase_if(ids, [&](int id) { return !models.contains(id); });
    }
}

// A successful read resets the refusal to its default; refusal may be null when the caller does
// not want it.
bool PlaygroundFile::FromXml(const std::string& text, std::string& error, Refusal* refusal) {
    Refusal why;
    const bool read = Read(text, error, why);
    if (refusal)
        *refusal = read ? Refusal() : why;
    return read;
}

bool PlaygroundFile::Read(const std::string& text, std::string& error, Refusal& refusal) {
    XmlRpcItem document;
    int offset = 0;
    if (!document.FromXml(text, offset)) {
        error = "the text is no structured-value document, or a damaged one";
        refusal = { Fault::NotAPlayground, {} };
        return false;
    }
    if (document.GetType() != XmlRpcItem::TypeStruct) {
        error = std::string("the document is ") + TypeName(document.GetType()) + ", not a struct";
        refusal = { Fault::NotAPlayground, {} };
        return false;
    }
    // The playground is read into this local copy, so *this changes only after every check has
    // passed.
    PlaygroundFile read;
    try {
        MemberReader top(document, "");
        // An absent Image leaves image unset. An Image of the wrong type fails the reader, and the
        // whole read is refused.
        if (top.Has("Image"))
            read.image = top.String("Image");
        // Rules are taken from Rule0 upward until the first gap. For example, with Rule0, Rule1
        // and Rule3 only two rules are read and Rule3 is ignored.
        for (int n = 0; !top.Failed() && n < document.Size() && top.Has("Rule" + std::to_string(n)); ++n)
            read.rules.push_back(top.Int("Rule" + std::to_string(n)));
        if (top.Failed()) {
            error = top.Error();
            refusal = top.Refused();
            return false;
        }
        std::size_t objects = 0;
        for (int array = 0; array < ArrayCount; ++array) {
            const XmlRpcItem* items = document.FindMember(kArrayNames[array]);
            if (!items)
                continue;
            if (items->GetType() != XmlRpcItem::TypeArray) {
                error = std::string("\"") + kArrayNames[array] + "\" is " + TypeName(items->GetType())
                    + ", not an array";
                refusal = { Fault::WrongType, PlaceOf("", kArrayNames[array]) };
                return false;
            }
            const int size = items->Size();
            // The total is checked before an array's items are read, so an oversized array is
            // refused before any of its objects are parsed.
            objects += std::size_t(size);
            if (objects > std::size_t(kMaxObjects)) {
                error = "more than " + std::to_string(kMaxObjects) + " objects";
                refusal = { Fault::TooManyObjects, {} };
                return false;
            }
            XmlRpcItem& list = const_cast<XmlRpcItem&>(*items);
            for (int i = 0; i < size; ++i) {
                Item item;
                // The first bad item refuses the whole document; ReadItem has already set error
                // and refusal.
                if (!ReadItem(list[i], array, i, item, error, refusal))
                    return false;
                read.arrays[std::size_t(array)].push_back(std::move(item));
            }
        }
    } catch (const XmlRpc::XmlRpcException& e) {
        // The checks above look at every type first; this only guards them.
        error = "the document is damaged: " + e.GetMessage();
        refusal = { Fault::NotAPlayground, {} };
        return false;
    }
    *this = std::move(read);
    return true;
}

// Image is written only when it is set, and arrays only when they are not empty. An absent array
// reads back as an empty one, so nothing is lost.
std::string PlaygroundFile::ToXml() const {
    XmlRpcItem document;
    document.AssertStruct();
    if (image)
        static_cast<std::string&>(document["Image"]) = *image;
    for (std::size_t n = 0; n < rules.size(); ++n)
        static_cast<int&>(document["Rule" + std::to_string(n)]) = rules[n];
    for (int array = 0; array < ArrayCount; ++array) {
        const std::vector<Item>& items = arrays[std::size_t(array)];
        if (items.empty())
            continue;
        XmlRpcItem& list = document[kArrayNames[array]];
        list.AssertArray(int(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i)
            WriteItem(list[int(i)], array, items[i]);
    }
    return document.ToXml();
}

namespace {

// The whole file, when it can be read and is no larger than limit.
bool ReadWhole(const std::string& path, std::uintmax_t limit, std::string& text, std::string& error,
    PlaygroundFile::Fault& fault, int* systemError = nullptr) {
    const std::filesystem::path file = platform::InProgramDir(path);
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(file, failure);
    // Unreadable is preset so that every early return reports it, unless TooLarge replaces it
    // below.
    fault = Fault::Unreadable;
    if (failure) {
        error = "cannot read " + path + ": " + failure.message();
        if (systemError)
            *systemError = failure.value();
        return false;
    }
    if (size > limit) {
        // The limit is shown in whole MiB, rounded down: an 8388608-byte limit prints as 8.
        error = path + " is larger than " + std::to_string(limit >> 20) + " MiB";
        fault = Fault::TooLarge;
        if (systemError)
            *systemError = EFBIG;
        return false;
    }
    // errno is cleared so that any value found after the read comes from this read; when none is
    // set, EIO is reported.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    text.assign(static_cast<std::size_t>(size), '\0');
    // The file must hold exactly the size found earlier. A shorter file fails the read, and a
    // longer one leaves a byte to peek at.
    if (!in || !in.read(text.data(), std::streamsize(text.size()))
        || in.peek() != std::ifstream::traits_type::eof()) {
        error = "cannot read " + path + " whole";
        if (systemError)
            *systemError = errno != 0 ? errno : EIO;
        return false;
    }
    fault = Fault::None;
    return true;
}

} // namespace

// Turns a picture check into a playground refusal and its message. Fault::None leaves error
// untouched and gives a default refusal; a wrong size keeps the text "W x H" as its detail.
PlaygroundFile::Refusal PlaygroundFile::PictureRefusal(
    const GroundPicture::Check& check, std::string& error) {
    const std::string size = std::to_string(check.width) + " x " + std::to_string(check.height);
    switch (check.fault) {
    case GroundPicture::Fault::None:
        break;
    case GroundPicture::Fault::NoPicture:
    case GroundPicture::Fault::Unreadable:
        error = "its ground picture is no picture a ground can show";
        return { Fault::NoPicture, {} };
    case GroundPicture::Fault::WrongSize:
        error = "its ground picture is " + size + " pixels, not " + std::to_string(GroundPicture::kSide)
            + " x " + std::to_string(GroundPicture::kSide);
        return { Fault::PictureSize, size };
    case GroundPicture::Fault::NotStored:
        error = "the working copy of its ground picture cannot be written: "
            + platform::SystemReason(check.systemError);
        return { Fault::PictureNotStored, platform::SystemReason(check.systemError) };
    }
    return {};
}

// Takes the picture file's bytes whole, under the same size limit as a playground file; the read
// fault is not passed on, and on failure image keeps its old value.
bool PlaygroundFile::TakeImage(const std::string& pictureFile, std::string& error, int* systemError) {
    std::string bytes;
    Fault ignored;
    if (!ReadWhole(pictureFile, kMaxFileSize, bytes, error, ignored, systemError))
        return false;
    image = std::move(bytes);
    return true;
}

// A file that cannot be read gives Unreadable or TooLarge along with its system error. A document
// that cannot be parsed keeps FromXml's refusal, and its message is prefixed with the path.
bool PlaygroundFile::Load(const std::string& path, std::string& error, Refusal* refusal) {
    std::string text;
    Refusal why;
    if (!ReadWhole(path, kMaxFileSize, text, error, why.fault, &why.systemError)) {
        if (refusal)
            *refusal = why;
        return false;
    }
    if (!FromXml(text, error, refusal)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// systemError is 0 on success. If building the text throws, the error is EINVAL; otherwise it is
// the nonzero code returned by WriteWholeFile, and the path is resolved against the program
// folder.
bool PlaygroundFile::Save(const std::string& path, std::string& error, int* systemError) const {
    if (systemError)
        *systemError = 0;
    std::string text;
    try {
        text = ToXml();
    } catch (const XmlRpc::XmlRpcException& e) {
        error = "cannot write " + path + ": " + e.GetMessage();
        if (systemError)
            *systemError = EINVAL;
        return false;
    }
    if (const int failure = platform::WriteWholeFile(platform::InProgramDir(path), text)) {
        error = "cannot write " + path + ": " + platform::SystemReason(failure);
        if (systemError)
            *systemError = failure;
        return false;
    }
    return true;
}
