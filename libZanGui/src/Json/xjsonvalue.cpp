/*
 * Implements a tagged value: scalars and strings live in an 8-byte slot, while an array or object
 * is a counted reference to a binary block plus a pointer to the container inside it. The type tag
 * decides which union member is live, so copying and destruction treat strings apart from the
 * rest. Typed reads give the caller's default when the tag does not match. detach gives a
 * container value a block of its own. A slot reference passes reads and writes on to its array or
 * object.
 */
#include "xjsonvalue.h"

#include "xjson_p.h"
#include "xjsonarray.h"
#include "xjsondocument.h"
#include "xjsonobject.h"
#include "xjsonwriter_p.h"

#include <QDebug>
#include <QDebugStateSaver>

#include <cmath>
#include <limits>

using namespace XJsonPrivate;

// Copying and swapping move the slot through ui, which is 8 bytes wide, so a larger QString would
// be only partly moved.
static_assert(sizeof(QString) == 8, "the string payload shares the 8-byte slot");

void XJsonValue::stringDataFromQStringHelper(void* storage, const QString& s)
{
    new (storage) QString(s); // takes the counted reference
}

XJsonValue::XJsonValue(Type type) : ui(0), d(nullptr), t(type)
{
    // The destructor runs ~QString for this tag, so a live string has to exist even when empty.
    // Other types keep the zeroed slot: false, 0.0 or a null base.
    if (type == String)
        stringDataFromQStringHelper(stringStorage, QString());
}

XJsonValue::XJsonValue(bool v) : ui(0), d(nullptr), t(Bool) { b = v; }

XJsonValue::XJsonValue(double n) : ui(0), d(nullptr), t(Double) { dbl = n; }

XJsonValue::XJsonValue(int n) : ui(0), d(nullptr), t(Double) { dbl = n; }

// Past 2^53 the low bits can be lost: 9007199254740993 is stored as 9007199254740992.
XJsonValue::XJsonValue(qint64 n) : ui(0), d(nullptr), t(Double) { dbl = double(n); }

XJsonValue::XJsonValue(const QString& s) : ui(0), d(nullptr), t(String)
{
    stringDataFromQStringHelper(stringStorage, s);
}

XJsonValue::XJsonValue(QLatin1String s) : ui(0), d(nullptr), t(String)
{
    stringDataFromQStringHelper(stringStorage, QString(s));
}

XJsonValue::XJsonValue(const char* s) : ui(0), d(nullptr), t(String)
{
    stringDataFromQStringHelper(stringStorage, QString::fromUtf8(s));
}

XJsonValue::XJsonValue(const XJsonArray& a) : ui(0), d(a.d), t(Array)
{
    base = a.a;
    // The block is shared, not copied. An array without a block has a null d and takes no count.
    if (d)
        d->ref.ref();
}

XJsonValue::XJsonValue(const XJsonObject& o) : ui(0), d(o.d), t(Object)
{
    base = o.o;
    if (d)
        d->ref.ref();
}

XJsonValue::XJsonValue(Data* data, Base* parent, const Value& v) : ui(0), d(nullptr)
{
    // The payload of v may lie outside its slot, so number, string and container reads are all
    // resolved against parent, the container that holds v.
    t = Type(v.type());
    switch (t) {
    case Bool:
        b = v.toBoolean();
        break;
    case Double:
        dbl = v.toDouble(parent);
        break;
    case String:
        stringDataFromQStringHelper(stringStorage, v.toString(parent));
        break;
    case Array:
    case Object:
        d = data;
        base = v.base(parent);
        // The nested container stays inside the outer block, so this count keeps base valid after
        // the outer container is gone.
        if (d)
            d->ref.ref();
        break;
    default:
        break;
    }
}

XJsonValue::XJsonValue(const XJsonValue& other) : ui(other.ui), d(other.d), t(other.t)
{
    if (t == String) {
        // The initializer copied the string's bare pointer without counting it. The slot is
        // cleared and a proper QString copy is built there, or two destructors would release one
        // reference.
        ui = 0;
        stringDataFromQStringHelper(stringStorage, other.str());
    }
    if (d)
        d->ref.ref();
}

XJsonValue& XJsonValue::operator=(const XJsonValue& other)
{
    if (this != &other) {
        // The copy takes its references before anything changes here. After the swap it holds the
        // old slot together with the old tag, so its destructor releases the right thing.
        XJsonValue copy(other);
        // swap the raw slots: the string object is only a counted pointer
        std::swap(ui, copy.ui);
        std::swap(d, copy.d);
        std::swap(t, copy.t);
    }
    return *this;
}

XJsonValue::~XJsonValue()
{
    if (t == String)
        reinterpret_cast<QString*>(stringStorage)->~QString();
    releaseData(d);
}

bool XJsonValue::toBool(bool defaultValue) const { return t == Bool ? b : defaultValue; }

int XJsonValue::toInt(int defaultValue) const
{
    // Only whole numbers in int range pass: 3.0 gives 3, while 3.5 and 3e9 give the default. The
    // range is tested first because converting an out-of-range double to int is undefined; NaN
    // fails it too.
    if (t == Double && dbl >= double(std::numeric_limits<int>::min())
        && dbl <= double(std::numeric_limits<int>::max()) && int(dbl) == dbl)
        return int(dbl);
    return defaultValue;
}

double XJsonValue::toDouble(double defaultValue) const { return t == Double ? dbl : defaultValue; }

QString XJsonValue::toString(const QString& defaultValue) const { return t == String ? str() : defaultValue; }

XJsonArray XJsonValue::toArray(const XJsonArray& defaultValue) const
{
    // The cast below is unchecked, so the tag has to be tested first. The result is a view of the
    // same block, not a copy.
    if (t != Array || !d)
        return defaultValue;
    return XJsonArray(d, static_cast<XJsonPrivate::Array*>(base));
}

XJsonArray XJsonValue::toArray() const { return toArray(XJsonArray()); }

XJsonObject XJsonValue::toObject(const XJsonObject& defaultValue) const
{
    if (t != Object || !d)
        return defaultValue;
    return XJsonObject(d, static_cast<XJsonPrivate::Object*>(base));
}

XJsonObject XJsonValue::toObject() const { return toObject(XJsonObject()); }

bool XJsonValue::operator==(const XJsonValue& other) const
{
    if (t != other.t)
        return false;
    switch (t) {
    case Bool:
        return b == other.b;
    case Double:
        return dbl == other.dbl;
    case String:
        return str() == other.str();
    case Array:
    case Object:
        // The same container needs no walk through its contents; two null bases also end here.
        if (base == other.base)
            return true;
        // A missing base counts as an empty container, so it equals one of length 0.
        if (!base)
            return !other.base->length();
        if (!other.base)
            return !base->length();
        if (t == Array)
            return XJsonArray(d, static_cast<XJsonPrivate::Array*>(base))
                == XJsonArray(other.d, static_cast<XJsonPrivate::Array*>(other.base));
        return XJsonObject(d, static_cast<XJsonPrivate::Object*>(base))
            == XJsonObject(other.d, static_cast<XJsonPrivate::Object*>(other.base));
    // Null and Undefined carry no payload, so equal tags are enough.
    default:
        return true;
    }
}

void XJsonValue::detach()
{
    if (!d)
        return;
    const quint32 needed = kHeaderSize + base->size;
    // The copy is skipped only if base is the block's root, the single count is this value's own,
    // the block owns its bytes and the allocation covers header and container. A nested container
    // fails the first test and is lifted out.
    if (base == d->root() && d->ref.loadRelaxed() == 1 && d->ownsData && quint32(d->alloc) >= needed)
        return;
    Data* x = d->clone(base);
    x->ref.ref();
    // Released only after cloning, because base still points into the old block until then.
    releaseData(d);
    d = x;
    base = d->root();
}

QVariant XJsonValue::toVariant() const
{
    switch (t) {
    case Bool:
        return b;
    case Double:
        return dbl;
    case String:
        return str();
    case Array:
        return d ? XJsonArray(d, static_cast<XJsonPrivate::Array*>(base)).toVariantList() : QVariantList();
    case Object:
        return d ? XJsonObject(d, static_cast<XJsonPrivate::Object*>(base)).toVariantMap() : QVariantMap();
    // Null and Undefined both become an invalid variant, so the difference between them is lost.
    default:
        return QVariant();
    }
}

XJsonValue XJsonValue::fromVariant(const QVariant& variant)
{
    switch (variant.userType()) {
    case QMetaType::Bool:
        return XJsonValue(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return XJsonValue(variant.toDouble());
    case QMetaType::QVariantMap:
        return XJsonValue(XJsonObject::fromVariantMap(variant.toMap()));
    case QMetaType::QVariantList:
        return XJsonValue(XJsonArray::fromVariantList(variant.toList()));
    case QMetaType::QString:
        return XJsonValue(variant.toString());
    case QMetaType::QStringList:
        return XJsonValue(XJsonArray::fromStringList(variant.toStringList()));
    default:
        break;
    }
    // Other types go through their string form, so a date becomes text. An invalid variant has an
    // empty one and becomes Null, whereas an empty QString was handled above and stays a String.
    const QString s = variant.toString();
    return s.isEmpty() ? XJsonValue(Null) : XJsonValue(s);
}

// ---- XJsonValueRef

XJsonValueRef& XJsonValueRef::operator=(const XJsonValue& val)
{
    if (isObjectSlot())
        o->setValueAt(index(), val);
    else
        a->replace(index(), val);
    return *this;
}

// Without this overload, assigning one reference to another would pick the implicit copy and
// redirect the reference instead of writing to the slot.
XJsonValueRef& XJsonValueRef::operator=(const XJsonValueRef& ref)
{
    return *this = ref.toValue();
}

XJsonValue XJsonValueRef::toValue() const
{
    return isObjectSlot() ? o->valueAt(index()) : a->at(index());
}

XJsonArray XJsonValueRef::toArray() const { return toValue().toArray(); }

XJsonObject XJsonValueRef::toObject() const { return toValue().toObject(); }

// ---- debug output

QDebug operator<<(QDebug dbg, const XJsonValue& v)
{
    // Puts the stream's settings back on return, so nospace does not leak into the caller's
    // output.
    QDebugStateSaver saver(dbg);
    dbg.nospace();
    switch (v.t) {
    case XJsonValue::Null:
        dbg << "XJsonValue(null)";
        break;
    case XJsonValue::Bool:
        dbg << "XJsonValue(bool, " << (v.b ? "true" : "false") << ')';
        break;
    case XJsonValue::Double:
        dbg << "XJsonValue(double, " << v.dbl << ')';
        break;
    case XJsonValue::String:
        dbg << "XJsonValue(string, " << v.str() << ')';
        break;
    case XJsonValue::Array:
        dbg << "XJsonValue(array, " << v.toArray() << ')';
        break;
    case XJsonValue::Object:
        dbg << "XJsonValue(object, " << v.toObject() << ')';
        break;
    default:
        dbg << "XJsonValue(undefined)";
        break;
    }
    return dbg;
}
