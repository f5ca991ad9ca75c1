#pragma once

#include <string>

namespace search {

// What a move across file systems must undo should the program be told to end (SIGTERM, SIGINT,
// SIGHUP) between its steps: a partial copy goes, a copy already in place goes while the source
// is still whole, a source taken aside goes back under its name. The handlers are set while
// a move lasts, and only where the program has none of its own (a signal it ignores stays
// ignored); after undoing, the signal is raised again with its usual effect. A kill that cannot
// be caught (SIGKILL) leaves the partial copy to the next move into that folder.
class MoveUndo {
public:
    MoveUndo();
    ~MoveUndo();
    MoveUndo(const MoveUndo&) = delete;
    MoveUndo& operator=(const MoveUndo&) = delete;

    void partialCopyAt(const std::string& path);
    void noPartialCopy();
    void copyPlacedAt(const std::string& path);
    void sourceAside(const std::string& aside, const std::string& name);
    // The move is done, or given up with everything as it was: nothing is left to undo.
    void nothingToUndo();

private:
    int m_slot = -1; // -1 when every slot is taken: then nothing is undone on a signal
};

} // namespace search
