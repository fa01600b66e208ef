// SPDX-License-Identifier: MIT
#include "framework/win32/type_library.h"

namespace {
// The module's caches, linked as they are constructed. Constant-initialised,
// so caches constructed during static initialisation find it ready.
TypeLibCache* g_firstCache = nullptr;
// Guards g_firstCache and the m_next links; what a cache holds is guarded by its own m_lock.
SRWLOCK g_cacheListLock = SRWLOCK_INIT;
}  // namespace

TypeLibCache::TypeLibCache(const GUID& libid)
    : m_libid(libid), m_lock{}, m_lcid(0), m_library(nullptr), m_entries{}, m_next(nullptr) {
    // Pushes the cache at the head of the list. Nothing unlinks it again, so a cache has to
    // outlive the last ReleaseAll.
    AcquireSRWLockExclusive(&g_cacheListLock);
    m_next = g_firstCache;
    g_firstCache = this;
    ReleaseSRWLockExclusive(&g_cacheListLock);
}

bool TypeLibCache::Lookup(LCID lcid, REFGUID guid, ITypeInfo** info) {
    bool found = false;
    AcquireSRWLockShared(&m_lock);
    // Release leaves m_lcid as it was, so a null m_library is what marks the cache as empty.
    if (m_library != nullptr && m_lcid == lcid) {
        for (const Entry& entry : m_entries) {
            if (entry.info != nullptr && IsEqualGUID(entry.guid, guid)) {
                // The caller's reference is taken under the lock; otherwise a Store or Release on
                // another thread could drop the last one first.
                entry.info->AddRef();
                *info = entry.info;
                found = true;
                break;
            }
        }
    }
    ReleaseSRWLockShared(&m_lock);
    return found;
}

void TypeLibCache::Store(LCID lcid, ITypeLib* library, REFGUID guid, ITypeInfo* info) {
    AcquireSRWLockExclusive(&m_lock);
    if (m_library != library || m_lcid != lcid) {
        for (Entry& entry : m_entries) {
            if (entry.info != nullptr) entry.info->Release();
            entry.info = nullptr;
        }
        if (m_library != nullptr) m_library->Release();
        library->AddRef();
        m_library = library;
        m_lcid = lcid;
    }
    // Entries fill from the front, so a free slot means guid is not cached yet. A guid already
    // present keeps its older description. With all four slots held by other guids nothing is
    // stored, and Lookup keeps returning false for this one.
    for (Entry& entry : m_entries) {
        if (entry.info == nullptr) {
            info->AddRef();
            entry.guid = guid;
            entry.info = info;
            break;
        }
        if (IsEqualGUID(entry.guid, guid)) break;
    }
    ReleaseSRWLockExclusive(&m_lock);
}

void TypeLibCache::Release() {
    AcquireSRWLockExclusive(&m_lock);
    for (Entry& entry : m_entries) {
        if (entry.info != nullptr) entry.info->Release();
        entry.info = nullptr;
    }
    if (m_library != nullptr) m_library->Release();
    m_library = nullptr;
    ReleaseSRWLockExclusive(&m_lock);
}

void TypeLibCache::ReleaseAll() {
    AcquireSRWLockShared(&g_cacheListLock);
    // Lock order: the list first, then each cache's m_lock inside Release.
    for (TypeLibCache* cache = g_firstCache; cache != nullptr; cache = cache->m_next)
        cache->Release();
    ReleaseSRWLockShared(&g_cacheListLock);
}
