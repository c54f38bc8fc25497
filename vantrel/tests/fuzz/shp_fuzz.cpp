// libFuzzer target: SHP big-font source text through lookup, sizing and
// drawing. The first two bytes pick the character; the rest is the font.
#include "Font/CharToUniCodeChar.h"
#include "Font/ShpFontLib.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZanSystem;
    if (size < 2)
        return 0;
    static QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.shp");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char*>(data) + 2, qint64(size - 2));
    }
    CShpFontLib lib;
    if (!lib.LoadFont(path.toLocal8Bit().constData()))
        return 0;
    const wchar_t code = wchar_t(data[0] & 1 ? data[1] : data[0] * 256 + data[1]);
    lib.SetCancaoChar(code, 200, 300);
    lib.SetCancaoCharE(65, 180, 300);
    lib.SetAngle(float(data[0]));
    const wchar_t text[] = {code, 65, wchar_t(0xD2BB), code, 0};
    QString out;
    lib.OConvertToHPGlCmd(out, 0, 0, text, (data[0] & 2) != 0);
    // The multibyte reader on the font bytes, cut to a C string.
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const CCharToUniCodeChar wide(bytes.c_str());
    (void)wide.Length();
    return 0;
}
