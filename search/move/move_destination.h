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

} // namespace search
