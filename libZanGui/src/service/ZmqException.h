#pragma once

#include <exception>

namespace ZanSystem {

// A ZeroMQ failure, holding the error number current when it was made.
class ZmqException : public std::exception
{
public:
    ZmqException();
    int num() const;
    const char* what() const noexcept override;

private:
    int m_errnum;
};

} // namespace ZanSystem
