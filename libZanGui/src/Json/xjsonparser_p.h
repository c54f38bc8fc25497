#pragma once

#include "xjson_p.h"
#include "xjsondocument.h"

#include <QVarLengthArray>

namespace XJsonPrivate {

// Reads the text dialect straight into the binary form, in one pass.
class Parser
{
public:
    Parser(const char* json, int length);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    XJsonDocument parse(XJsonParseError* error);

    // Member entries of one object, kept sorted by key.
    class ParsedObject
    {
    public:
        ParsedObject(Parser* p, int pos) : parser(p), objectPosition(pos) {}
        void insert(quint32 offset);
        // the table in key order, one offset per key
        void finish();

        Parser* parser;
        int objectPosition;
        QVarLengthArray<quint32, 64> offsets;
        bool sorted = true;

    private:
        const Entry* entryAt(int i) const
        {
            return reinterpret_cast<const Entry*>(parser->data + objectPosition + offsets[i]);
        }
    };

private:
    bool parseObject();
    bool parseArray();
    bool parseMember(int baseOffset);
    bool parseValue(Value* val, int baseOffset);
    bool parseString(bool* latin1, char terminator);
    bool parseNumber(Value* val, int baseOffset);
    bool scanString(const char* start, bool latin1Attempt, char terminator, bool* fits);

    int reserveSpace(qint64 space);
    void skipBlanks();
    char nextToken();
    bool fail(XJsonParseError::ParseError code, const char* at = nullptr);

    const char* head;
    const char* json;
    const char* end;
    char* data;
    int dataLength;
    int current;
    int nestingLevel;
    XJsonParseError::ParseError lastError;
    qint64 errorOffset; // where the failure is reported, when not the position
};

} // namespace XJsonPrivate
