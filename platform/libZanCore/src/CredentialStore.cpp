/*
 * Chooses the credential store in use: the one given to setInstance(), otherwise a file store at
 * the default path, built on first need. An installed store that is destroyed clears the slot, and
 * instance() falls back to the file store.
 */
#include "CredentialStore.h"

#include "FileCredentialStore.h"

#include <atomic>

namespace ZanSystem {

namespace {
std::atomic<CredentialStore*> s_installed{nullptr};
}

CredentialStore::~CredentialStore()
{
    CredentialStore* self = this;
    s_installed.compare_exchange_strong(self, nullptr);
}

CredentialStore* CredentialStore::instance()
{
    if (CredentialStore* store = s_installed.load())
        return store;
    static FileCredentialStore fileStore(FileCredentialStore::defaultFilePath());
    return &fileStore;
}

void CredentialStore::setInstance(CredentialStore* store)
{
    s_installed.store(store);
}

} // namespace ZanSystem
