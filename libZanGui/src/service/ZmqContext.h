#pragma once

#include <QString>

namespace ZanSystem {

// The process-wide ZeroMQ context; the first socket creates it.
class ZmqContext
{
public:
    ZmqContext(int ioThreads, int linger);
    ~ZmqContext();

    void* context() const;
    int linger() const;

    static int majorVersion();
    static int minorVersion();
    static int patchVersion();
    static QString version();

    static ZmqContext* self_;

private:
    void* m_context;
    int m_linger;
};

} // namespace ZanSystem
