#pragma once

#include <QString>

#include <functional>

namespace ZanTest {

// Folder of the test fixtures of the running test executable; inline, so
// that it sees the folder each test executable is built with.
inline QString dataDir()
{
#ifdef ZAN_TEST_DATA_DIR
    return QStringLiteral(ZAN_TEST_DATA_DIR);
#else
    return QString();
#endif
}

// Path of one fixture.
inline QString dataFile(const QString& name)
{
    return dataDir() + QLatin1Char('/') + name;
}
// The private temporary folder this test process runs in (settings, data, home).
QString sandboxDir();
// Runs the event loop until `done` holds or the time-out (ms) has passed.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace ZanTest
