// Printers are the fixture's server's queues: the test main points CUPS there.
#include "TestSupport.h"
#include "support/PrinterSupport.h"

QString ZanTest::printServer()
{
    return cupsFixtureServer();
}
