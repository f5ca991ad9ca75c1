#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string_view>

namespace search {

// Copies the first `size` bytes of an open file into another, holes kept as holes (a sparse
// image of 1 GiB that holds 4 KiB takes 4 KiB at its new place too). `keepGoing` is asked before
// each block; the copy stops when it says no. Returns 0, or the errno of the failure (ECANCELED
// when stopped); `copied` is how far the copy got, short of `size` when the file shrank meanwhile.
int copyData(int in, int out, off_t size, const std::function<bool()>& keepGoing, off_t& copied);

// Gives a copy what mv keeps of the original (described by `original`): owner and group where
// the mover may give them (else the group alone, and no set-id bits), the mode, every extended
// attribute (the access control list among them), the times. A file system that holds no modes
// (FAT) or no extended attributes at all is taken as it is for the mode and the user's own
// attributes, as mv takes it; an access control list or a security attribute that cannot be kept
// fails the copy, since without it the file would be open to more than it was. 0, or the errno.
int keepAttributes(int in, int out, const struct stat& original);

// Whether an extended attribute may stay behind on a volume that holds none: those that only
// describe (the user's own, and the security label such a volume gives by itself); never an
// access control list or another security attribute, which keep the file shut.
bool mayStayBehind(std::string_view name);

} // namespace search
