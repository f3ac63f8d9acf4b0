/*
 * Wraps the default VFS. The constructor copies its table, swaps in its own xOpen and enlarges
 * szOsFile, so each file the engine allocates holds a File header followed by the default VFS's
 * own file. open opens the real file in that tail and marks it limited when its path contains the
 * chosen part. It then points pMethods at a forwarding table built for the real file's method
 * version. Only xWrite, xFileControl and the fetch entries differ from plain forwarding. The
 * settings live in statics, so they are those of the most recently constructed object.
 */
#pragma once

// A full disk for the engine, without a small file system: a VFS over the default one whose
// writes to files with a chosen part in their path fail with SQLITE_FULL past a size, as the
// engine reports ENOSPC. Installed as the default VFS for the life of the object, so every
// connection opened meanwhile (the program's own, backups, compactions) goes through it.

#include <QByteArray>

#include <sqlite3.h>

#include <cstring>

class FullDisk {
public:
    // Files whose path contains `pathPart` take at most `bytes` bytes.
    FullDisk(const QByteArray& pathPart, sqlite3_int64 bytes) {
        s_part = pathPart;
        s_limit = bytes;
        s_real = sqlite3_vfs_find(nullptr);
        // Copying the whole default table keeps its delete, access, path, randomness and time
        // entries; only the name, the file size and xOpen change below.
        m_vfs = *s_real;
        m_vfs.zName = "full-disk";
        // The engine allocates szOsFile bytes for every open file; File sits first, and real()
        // reaches the default VFS's file just after it at this + 1.
        m_vfs.szOsFile = int(sizeof(File)) + s_real->szOsFile;
        m_vfs.xOpen = &FullDisk::open;
        // The 1 makes it the default, so connections that name no VFS use it.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&m_vfs);
        // Unregistering removes the wrapper; registering the saved VFS with 1 makes it the default
        // again.
        sqlite3_vfs_register(s_real, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    struct File {
        sqlite3_file base;
        bool limited;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        File* file = self(f);
        // Zeroing leaves base.pMethods null when the real open fails, which tells the engine there
        // is nothing to close.
        std::memset(file, 0, sizeof(File));
        const int rc = s_real->xOpen(s_real, name, file->real(), flags, out);
        if (rc != SQLITE_OK)
            return rc;
        // A null name, as for a temporary file, is never limited.
        file->limited = name && std::strstr(name, s_part.constData()) != nullptr;
        // The table matches the real file's iVersion, so the engine never calls an entry the real
        // file lacks.
        file->base.pMethods = methods(file->real()->pMethods->iVersion);
        return SQLITE_OK;
    }

    static const sqlite3_io_methods* methods(int version) {
        // One table per version, 1 to 3, refilled with the same entries on each open; it is static
        // because open files keep pointing at it.
        static sqlite3_io_methods m[4];
        sqlite3_io_methods& io = m[version];
        io.iVersion = version;
        io.xClose = [](sqlite3_file* f) {
            return self(f)->real()->pMethods->xClose(self(f)->real());
        };
        io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
            return self(f)->real()->pMethods->xRead(self(f)->real(), b, n, at);
        };
        io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
            // A write is refused whole when its end passes the limit. With a limit of 8192, 4096
            // bytes at 4096 end exactly at 8192 and pass, while the same write at 6144 ends at
            // 10240 and fails with nothing written.
            if (self(f)->limited && at + n > s_limit)
                return SQLITE_FULL;
            return self(f)->real()->pMethods->xWrite(self(f)->real(), b, n, at);
        };
        io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return self(f)->real()->pMethods->xTruncate(self(f)->real(), size);
        };
        io.xSync = [](sqlite3_file* f, int flags) {
            return self(f)->real()->pMethods->xSync(self(f)->real(), flags);
        };
        io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return self(f)->real()->pMethods->xFileSize(self(f)->real(), size);
        };
        io.xLock = [](sqlite3_file* f, int l) {
            return self(f)->real()->pMethods->xLock(self(f)->real(), l);
        };
        io.xUnlock = [](sqlite3_file* f, int l) {
            return self(f)->real()->pMethods->xUnlock(self(f)->real(), l);
        };
        io.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return self(f)->real()->pMethods->xCheckReservedLock(self(f)->real(), r);
        };
        io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            // The engine's size hint would take the space the writes are refused.
            if (op == SQLITE_FCNTL_SIZE_HINT && self(f)->limited)
                return SQLITE_OK;
            return self(f)->real()->pMethods->xFileControl(self(f)->real(), op, arg);
        };
        io.xSectorSize = [](sqlite3_file* f) {
            return self(f)->real()->pMethods->xSectorSize(self(f)->real());
        };
        io.xDeviceCharacteristics = [](sqlite3_file* f) {
            return self(f)->real()->pMethods->xDeviceCharacteristics(self(f)->real());
        };
        if (version >= 2) {
            io.xShmMap = [](sqlite3_file* f, int a, int b, int c, void volatile** p) {
                return self(f)->real()->pMethods->xShmMap(self(f)->real(), a, b, c, p);
            };
            io.xShmLock = [](sqlite3_file* f, int a, int b, int c) {
                return self(f)->real()->pMethods->xShmLock(self(f)->real(), a, b, c);
            };
            io.xShmBarrier = [](sqlite3_file* f) {
                self(f)->real()->pMethods->xShmBarrier(self(f)->real());
            };
            io.xShmUnmap = [](sqlite3_file* f, int d) {
                return self(f)->real()->pMethods->xShmUnmap(self(f)->real(), d);
            };
        }
        if (version >= 3) {
            // No memory mapping: every write goes through xWrite.
            io.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** p) {
                *p = nullptr;
                return SQLITE_OK;
            };
            io.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
        }
        return &io;
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline QByteArray s_part;
    static inline sqlite3_int64 s_limit = 0;
    sqlite3_vfs m_vfs{};
};
