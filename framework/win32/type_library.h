// SPDX-License-Identifier: MIT
// The cache of a type library and of the type descriptions taken from it.
// Controls of one class share one cache; it is filled on first use and kept
// until the module is about to unload.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <oleauto.h>

class TypeLibCache {
  public:
    explicit TypeLibCache(const GUID& libid);
    // Runs at module unload, when releasing COM objects is no longer safe:
    // ReleaseAll has already run when the module was found unused.
    ~TypeLibCache() = default;
    TypeLibCache(const TypeLibCache&) = delete;
    TypeLibCache& operator=(const TypeLibCache&) = delete;

    const GUID& LibraryID() const { return m_libid; }

    // The cached description of guid for locale lcid, with a reference for the
    // caller; false when it is not cached yet.
    bool Lookup(LCID lcid, REFGUID guid, ITypeInfo** info);
    // Keeps library and description for later lookups. A different locale
    // replaces what was kept.
    void Store(LCID lcid, ITypeLib* library, REFGUID guid, ITypeInfo* info);
    void Release();

    // Releases every cache of the module.
    static void ReleaseAll();

  private:
    static constexpr int kEntries = 4;
    struct Entry {
        GUID guid;
        ITypeInfo* info;
    };

    GUID m_libid;
    SRWLOCK m_lock;
    LCID m_lcid;
    ITypeLib* m_library;
    Entry m_entries[kEntries];
    TypeLibCache* m_next;
};
