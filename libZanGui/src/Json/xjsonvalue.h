/*
 * Declares a JSON value, a type tag over an 8-byte union, and a proxy that stands for one slot of
 * an array or object. Scalars and strings sit in the value itself, while a container value also
 * keeps a count on its block. The proxy stores no value: reads fetch the slot through the
 * container and assignments write it back, so the container has to outlive the proxy and stay at
 * its address.
 */
#pragma once

#include <QString>
#include <QVariant>

class QDebug;
class XJsonArray;
class XJsonObject;

namespace XJsonPrivate {
class Data;
class Base;
class Value;
class Object;
class Array;
struct Access;
} // namespace XJsonPrivate

// One JSON value. Containers are views into a shared binary block.
class XJsonValue
{
public:
    // The constructor that reads a binary slot casts the stored type straight to this enum, so
    // these numbers have to agree with the stored ones.
    enum Type { Null = 0x0, Bool = 0x1, Double = 0x2, String = 0x3, Array = 0x4, Object = 0x5, Undefined = 0x80 };

    XJsonValue(Type type = Null);
    XJsonValue(bool b);
    XJsonValue(double n);
    // An int argument would otherwise be ambiguous between bool, double and qint64.
    XJsonValue(int n);
    XJsonValue(qint64 n);
    XJsonValue(const QString& s);
    XJsonValue(QLatin1String s);
    // Text as UTF-8; keeps a literal from turning into a boolean.
    XJsonValue(const char* s);
    XJsonValue(const XJsonArray& a);
    XJsonValue(const XJsonObject& o);
    // base is the container that holds v, not the one v may refer to.
    XJsonValue(XJsonPrivate::Data* data, XJsonPrivate::Base* base, const XJsonPrivate::Value& v);

    XJsonValue(const XJsonValue& other);
    XJsonValue& operator=(const XJsonValue& other);
    ~XJsonValue();

    static XJsonValue fromVariant(const QVariant& variant);
    QVariant toVariant() const;

    Type type() const { return t; }
    bool isNull() const { return t == Null; }
    bool isBool() const { return t == Bool; }
    bool isDouble() const { return t == Double; }
    bool isString() const { return t == String; }
    bool isArray() const { return t == Array; }
    bool isObject() const { return t == Object; }
    bool isUndefined() const { return t == Undefined; }

    bool toBool(bool defaultValue = false) const;
    int toInt(int defaultValue = 0) const;
    double toDouble(double defaultValue = 0) const;
    QString toString(const QString& defaultValue = QString()) const;
    XJsonArray toArray() const;
    XJsonArray toArray(const XJsonArray& defaultValue) const;
    XJsonObject toObject() const;
    XJsonObject toObject(const XJsonObject& defaultValue) const;

    bool operator==(const XJsonValue& other) const;
    bool operator!=(const XJsonValue& other) const { return !(*this == other); }

    // Leaves scalars and containers without a block alone. Pointers taken into the block earlier
    // may refer to the old copy afterwards.
    void detach();

private:
    friend class XJsonPrivate::Value;
    friend class XJsonArray;
    friend class XJsonObject;
    friend struct XJsonPrivate::Access;
    friend QDebug operator<<(QDebug, const XJsonValue&);

    static void stringDataFromQStringHelper(void* storage, const QString& s);
    // Valid only while t is String; under other tags the slot holds no QString.
    const QString& str() const { return *reinterpret_cast<const QString*>(stringStorage); }

    union {
        // Spans the whole slot, so it can clear, copy or swap it whichever member is live.
        quint64 ui;
        bool b;
        double dbl;
        XJsonPrivate::Base* base;
        alignas(QString) char stringStorage[sizeof(QString)];
    };
    // Holds one count when set; it stays null for a container made without a block.
    XJsonPrivate::Data* d; // only for Array and Object
    Type t;
};

// A writable reference to one slot of an array or an object.
class XJsonValueRef
{
public:
    // Index 5 gives word 10 for an array and 11 for an object, and shifting right gives 5 back
    // from both. The index must not be negative, as the top bit is shifted out.
    XJsonValueRef(XJsonArray* array, int idx) : a(array), word(quint32(idx) << 1) {}
    XJsonValueRef(XJsonObject* object, int idx) : o(object), word((quint32(idx) << 1) | 1u) {}

    operator XJsonValue() const { return toValue(); }
    XJsonValueRef& operator=(const XJsonValue& val);
    XJsonValueRef& operator=(const XJsonValueRef& val);

    XJsonValue toValue() const;
    XJsonArray toArray() const;
    XJsonObject toObject() const;

    // Each of these reads builds a temporary value; keep the result of toValue() when several are
    // needed.
    XJsonValue::Type type() const { return toValue().type(); }
    bool toBool(bool defaultValue = false) const { return toValue().toBool(defaultValue); }
    int toInt(int defaultValue = 0) const { return toValue().toInt(defaultValue); }
    double toDouble(double defaultValue = 0) const { return toValue().toDouble(defaultValue); }
    QString toString(const QString& defaultValue = QString()) const { return toValue().toString(defaultValue); }

    bool operator==(const XJsonValue& other) const { return toValue() == other; }
    bool operator!=(const XJsonValue& other) const { return toValue() != other; }

private:
    bool isObjectSlot() const { return word & 1u; }
    int index() const { return int(word >> 1); }

    // Bit 0 of word tells which pointer is live. Neither is owned.
    union {
        XJsonArray* a;
        XJsonObject* o;
    };
    quint32 word; // bit 0: object slot; bits 1-31: index
};

QDebug operator<<(QDebug dbg, const XJsonValue& v);
