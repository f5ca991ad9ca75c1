#pragma once

#include <string>

namespace search {

// The destination of a move as the file system's bytes, from the path a dialog gave (UTF-8, the
// folders as the dialog showed them) and the document's own path (bytes). Where the chosen folder
// is the document's folder as it is shown, the folder's own bytes are kept, so that a document in
// a folder whose name is not UTF-8 can be renamed or moved within it; where the name is the
// document's own name as shown, its bytes are kept too. A folder that exists with the very bytes
// chosen (a UTF-8 folder beside a GBK one of the same legible name) is taken as chosen.
std::string destinationBytes(const std::string& chosen, const std::string& from);

// Where a file dialog opens for a document. A dialog lists only folders it can name, and one whose
// name is not UTF-8 it cannot: it opens on the deepest folder of the document's way that it can
// list (the document's own folder when that is UTF-8), and the rest of the document's path, as it
// is shown, goes into its name box, so that the dialog accepted as it came names the document
// itself (see destinationBytes), never a file in another folder.
struct DialogStart {
    std::string folder; // as the file system's bytes, ending with '/'
    std::string rest;   // legible: the folders below `folder`, each followed by '/', and the name
};
DialogStart dialogStart(const std::string& document);

} // namespace search
