// SPDX-License-Identifier: MIT
// Holds a module as a host that has it loaded holds it on Windows: loaded into this process,
// and open for reading with neither write nor delete shared, so that no other program can
// replace, rename or delete the file until this program ends. (Windows refuses to delete or
// overwrite a loaded module by itself; wine does not, so the open handle does it here.) The
// installer tests hold the installed controls with it.
//
//   orva-hold-file.exe FILE STOP
//
// Prints "holding FILE" once the file is held and keeps it until the file STOP exists, then
// prints "released" and exits 0. Exits 1 when it cannot load or open FILE.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orva-hold-file.exe FILE STOP\n");
        return 1;
    }
    HMODULE module = LoadLibraryW(argv[1]);
    if (module == nullptr) {
        std::fprintf(stderr, "orva-hold-file: cannot load %ls (error %lu)\n", argv[1],
                     GetLastError());
        return 1;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "orva-hold-file: cannot open %ls (error %lu)\n", argv[1],
                     GetLastError());
        return 1;
    }
    std::printf("holding %ls\n", argv[1]);
    std::fflush(stdout);
    while (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES) Sleep(100);
    CloseHandle(file);
    FreeLibrary(module);
    std::printf("released\n");
    return 0;
}
