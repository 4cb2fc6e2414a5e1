#pragma once
// A power cut for tests: an SQLite VFS that wraps the operating system's own and keeps, for each
// database, journal and write-ahead log file, what was written since that file's last sync. At a
// chosen sync or write the power goes: each unsynced write is kept, lost or torn (the first half
// of it reached the disk), as a disk with a write cache may leave it, so that writes made
// between two syncs land in any order. From then on every file operation fails, as on a machine
// that stopped; the connection is closed and the files are left as the disk holds them.
//
// Registered by the tests as the default VFS while an instance lives; the program never
// uses it.

#include <QString>
#include <cstdint>
#include <random>

struct sqlite3_vfs;

namespace jxc::test {

class PowerCutVfs {
public:
    // What becomes of the writes since the last sync when the power goes.
    enum class Loss {
        All,      // none of them reached the disk
        Random,   // each one reached it, or did not, or only its first half did
        TornLast  // all reached it but the last, of which only the first half did
    };

    PowerCutVfs();
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // Cuts the power when the n-th sync from now is asked for (that sync never happens), or
    // right after the n-th write from now; 0 leaves the power on. Random losses draw from seed.
    void cutAtSync(int n, Loss loss, std::uint32_t seed = 1);
    void cutAtWrite(int n, Loss loss, std::uint32_t seed = 1);

    // Whether the power is off; every file operation then fails with an I/O error.
    bool powerIsOff() const;
    // The power comes back (after the connections are closed): the files stay as they were
    // left, the shared-memory index (lost with the machine's memory) is removed, and counting
    // starts again.
    void restorePower();

    // Syncs and writes seen since the last arming or restorePower().
    int syncs() const;
    int writes() const;

    struct State;

private:
    State* state_;
};

}  // namespace jxc::test
