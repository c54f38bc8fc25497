/*
 * Declares the document class and the error record that fromJson fills in. A document owns a
 * reference to one block and hands out object and array handles that share it, so changing such a
 * handle does not change the document; setObject or setArray must put the result back.
 */
#pragma once

#include "xjsonarray.h"
#include "xjsonobject.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVariant>

// Where and why a text was refused.
struct XJsonParseError
{
    // The numbers index the message table behind errorString, so a new value needs a text at the
    // same position there.
    enum ParseError {
        NoError = 0,
        UnterminatedObject = 1,
        MissingNameSeparator = 2,
        UnterminatedArray = 3,
        MissingValueSeparator = 4,
        IllegalValue = 5,
        TerminationByNumber = 6,
        IllegalNumber = 7,
        IllegalEscapeSequence = 8,
        IllegalUTF8String = 9,
        UnterminatedString = 10,
        MissingObject = 11,
        DeepNesting = 12,
        DocumentTooLarge = 13,
        GarbageAtEnd = 14
    };

    QString errorString() const;

    // Counted in bytes from the start of the text, a skipped byte order mark included. It is 0
    // after success and can be one past the length for an unclosed quoted string.
    int offset = 0;
    ParseError error = NoError;
};

// One top-level object or array, in the text dialect, the binary form or variants.
class XJsonDocument
{
public:
    // A fixed type, so that any int a caller passes is a value of it.
    enum JsonFormat : int { Indented = 0, Compact = 1 };
    // Applies to the structural check of a block; the size checks, and the tag and version checks
    // of fromBinaryData, run either way.
    enum DataValidation { Validate = 0, BypassValidation = 1 };

    XJsonDocument();
    explicit XJsonDocument(XJsonPrivate::Data* data);
    explicit XJsonDocument(const XJsonObject& object);
    explicit XJsonDocument(const XJsonArray& array);
    XJsonDocument(const XJsonDocument& other);
    XJsonDocument& operator=(const XJsonDocument& other);
    ~XJsonDocument();

    static XJsonDocument fromRawData(const char* data, int size, DataValidation validation = Validate);
    // The pointer belongs to the document's block and must not be used after that block is
    // released.
    const char* rawData(int* size) const;
    static XJsonDocument fromBinaryData(const QByteArray& data, DataValidation validation = Validate);
    QByteArray toBinaryData() const;

    static XJsonDocument fromVariant(const QVariant& variant);
    QVariant toVariant() const;

    static XJsonDocument fromJson(const QByteArray& json, XJsonParseError* error = nullptr);
    QByteArray toJson() const;
    QByteArray toJson(JsonFormat format) const;

    // Means null, not without members: a document holding an empty object returns false.
    bool isEmpty() const { return isNull(); }
    bool isArray() const;
    bool isObject() const;
    bool isNull() const { return d == nullptr; }

    XJsonObject object() const;
    XJsonArray array() const;
    void setObject(const XJsonObject& object);
    void setArray(const XJsonArray& array);

    bool operator==(const XJsonDocument& other) const;
    bool operator!=(const XJsonDocument& other) const { return !(*this == other); }

private:
    XJsonPrivate::Data* d;
};

QDebug operator<<(QDebug dbg, const XJsonDocument& doc);
