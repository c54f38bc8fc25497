// In a ThreadSanitizer build the checker cannot see Qt's own
// synchronisation (its mutexes are futex based, in a library built without
// the checker): a thread's end as QThread::wait() sees it, and events posted
// to another thread. Reports whose only link is one of those are not ours.
#include "ThreadSanitizer.h"

#if defined(ZAN_THREAD_SANITIZER)
extern "C" const char* __tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:QCoreApplication::removePostedEvents\n"
           "race:QObjectPrivate::Connection::~Connection\n";
}
#endif
