#pragma once

#include <QByteArray>

namespace XJsonPrivate {

class Object;
class Array;

// Writes the text dialect: bare keys, a comma after every member, T and F.
class Writer
{
public:
    static void objectToJson(const Object* o, QByteArray& json, int indent, bool compact = false);
    static void arrayToJson(const Array* a, QByteArray& json, int indent, bool compact = false);
};

} // namespace XJsonPrivate
