/*
 * Ties the storage block to its outside forms: JSON text through Parser and Writer, the binary
 * form through checked copies, and variants through the object and array classes. A document is
 * one counted pointer to a block whose root is an object or an array, and a null pointer is the
 * null document. The factories return a null document on failure. setObject and setArray share a
 * block when it can serve as a document as it stands, and otherwise rebuild it first.
 */
#include "xjsondocument.h"

#include "xjson_p.h"
#include "xjsonparser_p.h"
#include "xjsonwriter_p.h"

#include <QDebug>
#include <QDebugStateSaver>

#include <cstdlib>
#include <new>

using namespace XJsonPrivate;

namespace {

// Indexed by the ParseError value, so the order must match the enum, from 0 for no error to 14 for
// garbage at the end.
const char* const kParseErrorTexts[] = {
    QT_TRANSLATE_NOOP("XJsonParseError", "no error occurred"),
    QT_TRANSLATE_NOOP("XJsonParseError", "unterminated object"),
    QT_TRANSLATE_NOOP("XJsonParseError", "missing name separator"),
    QT_TRANSLATE_NOOP("XJsonParseError", "unterminated array"),
    QT_TRANSLATE_NOOP("XJsonParseError", "missing value separator"),
    QT_TRANSLATE_NOOP("XJsonParseError", "illegal value"),
    QT_TRANSLATE_NOOP("XJsonParseError", "invalid termination by number"),
    QT_TRANSLATE_NOOP("XJsonParseError", "illegal number"),
    QT_TRANSLATE_NOOP("XJsonParseError", "invalid escape sequence"),
    QT_TRANSLATE_NOOP("XJsonParseError", "invalid UTF8 string"),
    QT_TRANSLATE_NOOP("XJsonParseError", "unterminated string"),
    QT_TRANSLATE_NOOP("XJsonParseError", "object is missing after a comma"),
    QT_TRANSLATE_NOOP("XJsonParseError", "too deeply nested document"),
    QT_TRANSLATE_NOOP("XJsonParseError", "too large document"),
    QT_TRANSLATE_NOOP("XJsonParseError", "garbage at the end of the document"),
};

constexpr int kMinBinarySize = kHeaderSize + kBaseSize; // bytes of the smallest document

} // namespace

QString XJsonParseError::errorString() const
{
    const int code = int(error);
    // Guards against a value cast from outside the enum: 14 is the last valid index, and 15 gives
    // a null string.
    if (code < 0 || code >= int(sizeof kParseErrorTexts / sizeof kParseErrorTexts[0]))
        return QString();
    return QCoreApplication::translate("XJsonParseError", kParseErrorTexts[code]);
}

XJsonDocument::XJsonDocument() : d(nullptr) {}

XJsonDocument::XJsonDocument(Data* data) : d(data)
{
    if (d)
        d->ref.ref();
}

XJsonDocument::XJsonDocument(const XJsonObject& object) : d(nullptr) { setObject(object); }

XJsonDocument::XJsonDocument(const XJsonArray& array) : d(nullptr) { setArray(array); }

XJsonDocument::XJsonDocument(const XJsonDocument& other) : d(other.d)
{
    if (d)
        d->ref.ref();
}

XJsonDocument& XJsonDocument::operator=(const XJsonDocument& other)
{
    if (d != other.d) {
        // The new reference is taken before the old one is released, so the incoming block is held
        // throughout.
        if (other.d)
            other.d->ref.ref();
        releaseData(d);
        d = other.d;
    }
    return *this;
}

XJsonDocument::~XJsonDocument() { releaseData(d); }

XJsonDocument XJsonDocument::fromRawData(const char* data, int size, DataValidation validation)
{
    // The block is read in place as 32-bit words, so an address such as 0x1002 is refused: 0x1002
    // & 3 is 2.
    if (quintptr(data) & 3) {
        qWarning("XJsonDocument::fromRawData: data has to have 4 byte alignment");
        return XJsonDocument();
    }
    // too short for a header and a base even when the caller vouches for it
    if (!data || size < kMinBinarySize)
        return XJsonDocument();
    // Unlike fromBinaryData, this passes on the caller's own pointer without copying the bytes
    // first.
    Data* d = new Data(const_cast<char*>(data), size, false);
    // Bypassing skips the structural check alone; the alignment and minimum size tests above still
    // apply.
    if (validation != BypassValidation && !d->valid()) {
        delete d;
        return XJsonDocument();
    }
    return XJsonDocument(d);
}

const char* XJsonDocument::rawData(int* size) const
{
    if (!d) {
        if (size)
            *size = 0;
        return nullptr;
    }
    // Reports the allocated size, which may exceed the header plus root size that toBinaryData
    // writes.
    if (size)
        *size = d->alloc;
    return d->rawData;
}

XJsonDocument XJsonDocument::fromBinaryData(const QByteArray& data, DataValidation validation)
{
    if (data.size() < kMinBinarySize)
        return XJsonDocument();
    Header h;
    // Copied out instead of cast, since the bytes of a QByteArray passed in need not be aligned
    // for a Header.
    memcpy(&h, data.constData(), sizeof h);
    if (h.tag != kTag || h.version != kVersion)
        return XJsonDocument();
    quint32 rootSize;
    // The root begins right behind the header and its first word is its own size.
    memcpy(&rootSize, data.constData() + kHeaderSize, 4);
    // Summed in 64 bits, because a root size near 0xFFFFFFFF would wrap in 32 bits and pass the
    // comparison below. Once size is known to fit data.size(), the later casts to int and size_t
    // lose nothing.
    const qint64 size = kHeaderSize + qint64(rootSize);
    if (size > data.size() || rootSize < quint32(kBaseSize))
        return XJsonDocument();
    char* raw = static_cast<char*>(malloc(size_t(size)));
    if (!raw)
        return XJsonDocument();
    // Copies the header and root and leaves out whatever follows them in the input.
    memcpy(raw, data.constData(), size_t(size));
    Data* d = new (std::nothrow) Data(raw, int(size));
    if (!d) {
        // Without a Data object nothing owns raw yet, so it has to be freed by hand.
        free(raw);
        return XJsonDocument();
    }
    if (validation != BypassValidation && !d->valid()) {
        delete d;
        return XJsonDocument();
    }
    return XJsonDocument(d);
}

QByteArray XJsonDocument::toBinaryData() const
{
    if (!d)
        return QByteArray();
    return QByteArray(d->rawData, int(kHeaderSize + d->root()->size));
}

XJsonDocument XJsonDocument::fromVariant(const QVariant& variant)
{
    // Other variant types, scalars included, give a null document, as the root must be an object
    // or an array.
    switch (variant.userType()) {
    case QMetaType::QVariantMap:
        return XJsonDocument(XJsonObject::fromVariantMap(variant.toMap()));
    case QMetaType::QVariantList:
        return XJsonDocument(XJsonArray::fromVariantList(variant.toList()));
    case QMetaType::QStringList:
        return XJsonDocument(XJsonArray::fromStringList(variant.toStringList()));
    default:
        return XJsonDocument();
    }
}

QVariant XJsonDocument::toVariant() const
{
    if (!d)
        return QVariant();
    if (d->root()->isObject())
        return object().toVariantMap();
    return array().toVariantList();
}

XJsonDocument XJsonDocument::fromJson(const QByteArray& json, XJsonParseError* error)
{
    Parser parser(json.constData(), json.size());
    return parser.parse(error);
}

QByteArray XJsonDocument::toJson() const { return toJson(Indented); }

QByteArray XJsonDocument::toJson(JsonFormat format) const
{
    QByteArray json;
    if (!d)
        return json;
    // A format value other than Compact counts as indented.
    const bool compact = format == Compact;
    if (d->root()->isObject())
        Writer::objectToJson(static_cast<const XJsonPrivate::Object*>(d->root()), json, 0, compact);
    else
        Writer::arrayToJson(static_cast<const XJsonPrivate::Array*>(d->root()), json, 0, compact);
    return json;
}

bool XJsonDocument::isArray() const { return d && !d->root()->isObject(); }

bool XJsonDocument::isObject() const { return d && d->root()->isObject(); }

XJsonObject XJsonDocument::object() const
{
    if (d && d->root()->isObject())
        return XJsonObject(d, static_cast<XJsonPrivate::Object*>(d->root()));
    return XJsonObject();
}

XJsonArray XJsonDocument::array() const
{
    if (d && !d->root()->isObject())
        return XJsonArray(d, static_cast<XJsonPrivate::Array*>(d->root()));
    return XJsonArray();
}

void XJsonDocument::setObject(const XJsonObject& object)
{
    // Safe to release first even if object shares this block, because the caller's handle still
    // holds its own reference.
    releaseData(d);
    d = nullptr;
    if (!object.d) {
        d = new Data(0, true);
    } else if (object.d->compactionCounter == 0 && object.o == object.d->root()) {
        d = object.d;
    } else {
        // Works on a second handle, so the caller's object keeps its block and its pointer. That
        // handle also raises the reference count, which makes detach see a shared block.
        XJsonObject o(object);
        if (o.d->compactionCounter)
            o.compact();
        else
            o.detach();
        d = o.d;
        d->ref.ref(); // before the copy's handle lets go
        return;
    }
    d->ref.ref();
}

void XJsonDocument::setArray(const XJsonArray& array)
{
    releaseData(d);
    d = nullptr;
    // The null array becomes a new empty block, so the document is an empty array and not null.
    if (!array.d) {
        d = new Data(0, false);
    } else if (array.d->compactionCounter == 0 && array.a == array.d->root()) {
        d = array.d;
    } else {
        // Same steps as in setObject: the extra handle leaves the caller's array untouched while
        // it is compacted or copied out.
        XJsonArray a(array);
        if (a.d->compactionCounter)
            a.compact();
        else
            a.detach();
        d = a.d;
        d->ref.ref(); // before the copy's handle lets go
        return;
    }
    d->ref.ref();
}

bool XJsonDocument::operator==(const XJsonDocument& other) const
{
    if (d == other.d)
        return true;
    // A null document differs from one with an empty object or array, although null and empty
    // containers compare equal among themselves.
    if (!d || !other.d)
        return false;
    // The kinds must match first: object() and array() return empty handles for the wrong kind,
    // and those could compare equal.
    if (d->root()->isObject() != other.d->root()->isObject())
        return false;
    if (d->root()->isObject())
        return object() == other.object();
    return array() == other.array();
}

QDebug operator<<(QDebug dbg, const XJsonDocument& doc)
{
    QDebugStateSaver saver(dbg);
    dbg.nospace();
    if (doc.isNull()) {
        dbg << "XJsonDocument()";
        return dbg;
    }
    dbg << "XJsonDocument(" << doc.toJson(XJsonDocument::Compact).constData() << ')';
    return dbg;
}
